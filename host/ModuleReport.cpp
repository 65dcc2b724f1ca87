#include "ModuleReport.h"

#include "PluginInstance.h"

#include <cstring>

namespace host {

using namespace vst3;

namespace {

constexpr const char* kAudioModuleClass = "Audio Module Class";

const char* busTypeName(BusType type) {
    return type == kMain ? "main" : "aux";
}

void printBuses(const PluginInstance& instance, MediaType type, BusDirection direction, const char* what,
                std::FILE* out) {
    const std::vector<BusDescription> buses = instance.buses(type, direction);
    std::fprintf(out, "  %s buses: %zu\n", what, buses.size());
    for (size_t i = 0; i < buses.size(); ++i) {
        const BusDescription& b = buses[i];
        std::fprintf(out, "    %zu \"%s\" %d channel(s), %s%s\n", i, b.name.c_str(), b.channelCount,
                     busTypeName(b.busType),
                     (b.flags & BusInfo::kDefaultActive) ? ", active by default" : "");
    }
}

void printInstance(const PluginInstance& instance, std::FILE* out) {
    printBuses(instance, kAudio, kInput, "audio input", out);
    printBuses(instance, kAudio, kOutput, "audio output", out);
    printBuses(instance, kEvent, kInput, "event input", out);
    printBuses(instance, kEvent, kOutput, "event output", out);

    IAudioProcessor* processor = instance.processor();
    std::fprintf(out, "  latency: %u samples, tail: %u samples, 32-bit: %s, 64-bit: %s\n",
                 processor->getLatencySamples(), processor->getTailSamples(),
                 processor->canProcessSampleSize(kSample32) == kResultOk ? "yes" : "no",
                 processor->canProcessSampleSize(kSample64) == kResultOk ? "yes" : "no");

    const std::vector<ParameterDescription> parameters = instance.parameters();
    std::fprintf(out, "  parameters: %zu\n", parameters.size());
    for (const ParameterDescription& p : parameters) {
        std::fprintf(out,
                     "    id %u \"%s\" short \"%s\" units \"%s\" steps %d default %g unit %d flags 0x%x\n",
                     p.id, p.title.c_str(), p.shortTitle.c_str(), p.units.c_str(), p.stepCount,
                     p.defaultNormalizedValue, p.unitId, p.flags);
    }

    const std::vector<UnitDescription> units = instance.units();
    std::fprintf(out, "  units: %zu\n", units.size());
    for (const UnitDescription& u : units) {
        std::fprintf(out, "    id %d \"%s\" parent %d program list %d\n", u.id, u.name.c_str(),
                     u.parentUnitId, u.programListId);
    }

    if (IMidiMapping* mapping = instance.midiMapping()) {
        std::fprintf(out, "  MIDI mapping on event bus 0:\n");
        for (int16 channel = 0; channel < 16; ++channel) {
            int mapped = 0;
            for (CtrlNumber c = 0; c < kCountCtrlNumber; ++c) {
                ParamID id = 0;
                if (mapping->getMidiControllerAssignment(0, channel, c, id) == kResultOk) ++mapped;
            }
            if (mapped) std::fprintf(out, "    channel %d: %d controller(s) mapped\n", channel + 1, mapped);
        }
    }
}

} // namespace

bool printModuleReport(const PluginModule& module, const WideString& hostName, std::FILE* out) {
    const PFactoryInfo info = module.factoryInfo();
    std::fprintf(out, "factory: vendor \"%.64s\" url \"%.256s\" e-mail \"%.128s\" flags %d\n", info.vendor,
                 info.url, info.email, info.flags);
    bool ok = true;
    const std::vector<ClassDescription> classes = module.classes();
    std::fprintf(out, "classes: %zu\n", classes.size());
    for (const ClassDescription& c : classes) {
        std::fprintf(out,
                     "class \"%s\" id %s\n  category \"%s\" sub-categories \"%s\" vendor \"%s\"\n"
                     "  version \"%s\" SDK \"%s\" cardinality %d flags %u\n",
                     c.name.c_str(), formatClassId(c.cid).c_str(), c.category.c_str(),
                     c.subCategories.c_str(), c.vendor.c_str(), c.version.c_str(), c.sdkVersion.c_str(),
                     c.cardinality, c.classFlags);
        if (c.category != kAudioModuleClass) continue;
        std::string error;
        const std::unique_ptr<PluginInstance> instance =
            PluginInstance::create(module, c.cid, hostName, error);
        if (!instance) {
            std::fprintf(out, "  cannot create an instance: %s\n", error.c_str());
            ok = false;
            continue;
        }
        printInstance(*instance, out);
    }
    return ok;
}

} // namespace host
