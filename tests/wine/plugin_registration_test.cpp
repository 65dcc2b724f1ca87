// What a host sees of the real module through the VST3 ABI: factory, class, buses, parameters, units,
// MIDI mapping.
#include "PluginInstance.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vst3;
using host::testing::sharedPluginModule;

namespace {

const host::ClassDescription& onlyClass() {
    static const std::vector<host::ClassDescription> classes = sharedPluginModule().classes();
    EXPECT_EQ(classes.size(), 1u);
    return classes.at(0);
}

std::unique_ptr<host::PluginInstance> newInstance() {
    std::string error;
    auto instance = host::PluginInstance::create(sharedPluginModule(), onlyClass().cid, u"Test Host", error);
    EXPECT_TRUE(instance) << error;
    return instance;
}

} // namespace

TEST(PluginRegistration, FactoryAndClassInformation) {
    const host::PluginModule& module = sharedPluginModule();
    for (const char* name : {"GetPluginFactory", "InitDll", "ExitDll"})
        EXPECT_TRUE(module.symbol(name)) << name;

    const PFactoryInfo info = module.factoryInfo();
    EXPECT_STREQ(info.vendor, "Kadrun");
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
    EXPECT_GT(std::strlen(info.url), 0u);
    EXPECT_GT(std::strlen(info.email), 0u);
    ASSERT_EQ(module.factory()->countClasses(), 1);

    // The plain, the second and the UTF-16 forms agree.
    const host::ClassDescription& c = onlyClass();
    EXPECT_EQ(c.name, "Tessivar");
    EXPECT_EQ(c.category, "Audio Module Class");
    EXPECT_EQ(c.subCategories, "Instrument|Synth");
    EXPECT_EQ(c.vendor, "");
    EXPECT_EQ(c.version, "1.0.0");
    EXPECT_EQ(c.sdkVersion, "VST 3.7.7");
    EXPECT_EQ(c.cardinality, PClassInfo::kManyInstances);
    EXPECT_EQ(c.classFlags, static_cast<uint32>(kSimpleModeSupported));

    PClassInfo plain{};
    PClassInfo2 second{};
    ASSERT_EQ(module.factory()->getClassInfo(0, &plain), kResultOk);
    ASSERT_EQ(module.factory().as<IPluginFactory2>()->getClassInfo2(0, &second), kResultOk);
    EXPECT_STREQ(plain.name, "Tessivar");
    EXPECT_STREQ(second.subCategories, "Instrument|Synth");
    EXPECT_EQ(std::memcmp(plain.cid, c.cid, 16), 0);
    EXPECT_EQ(std::memcmp(second.cid, c.cid, 16), 0);
    EXPECT_EQ(module.factory()->getClassInfo(1, &plain), kInvalidArgument);
}

TEST(PluginRegistration, ClassIdentifierBytes) {
    const unsigned char expected[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                                        'Q',  'o',  'r',  'b',  'j',  'W',  'B',  'p'};
    EXPECT_EQ(std::memcmp(onlyClass().cid, expected, 16), 0) << host::formatClassId(onlyClass().cid);
}

TEST(PluginRegistration, GetPluginFactoryReturnsTheSameFactory) {
    const host::PluginModule& module = sharedPluginModule();
    IPluginFactory* first = module.callGetPluginFactory();
    IPluginFactory* second = module.callGetPluginFactory();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, module.factory().get());
    first->release();
    second->release();
}

TEST(PluginRegistration, CreationRejectsOtherClassesAndInterfaces) {
    const host::PluginModule& module = sharedPluginModule();
    const TUID otherClass = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(module.factory()->createInstance(otherClass, IComponent::iid, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(module.factory()->createInstance(onlyClass().cid, IPluginFactory::iid, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
}

TEST(PluginRegistration, Buses) {
    const auto instance = newInstance();
    ASSERT_TRUE(instance);
    EXPECT_TRUE(instance->buses(kAudio, kInput).empty());
    const std::vector<host::BusDescription> outputs = instance->buses(kAudio, kOutput);
    ASSERT_EQ(outputs.size(), 12u);
    for (size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_EQ(outputs[i].name, "Output " + std::to_string(i));
        EXPECT_EQ(outputs[i].channelCount, 2);
        EXPECT_EQ(outputs[i].busType, i == 0 ? kMain : kAux) << i;
        EXPECT_EQ(outputs[i].flags & BusInfo::kDefaultActive, i == 0 ? 1u : 0u) << i;
    }
    for (int32 i = 0; i < 12; ++i) {
        SpeakerArrangement arrangement = 0;
        EXPECT_EQ(instance->processor()->getBusArrangement(kOutput, i, arrangement), kResultOk);
        EXPECT_EQ(arrangement, SpeakerArr::kStereo);
    }
    const std::vector<host::BusDescription> events = instance->buses(kEvent, kInput);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "MIDI Input");
    EXPECT_EQ(events[0].channelCount, 1);
    EXPECT_EQ(events[0].busType, kMain);
    EXPECT_EQ(events[0].flags & BusInfo::kDefaultActive, 1u);
    EXPECT_TRUE(instance->buses(kEvent, kOutput).empty());
}

TEST(PluginRegistration, ParametersWithoutBypass) {
    const auto instance = newInstance();
    ASSERT_TRUE(instance);
    const std::vector<host::ParameterDescription> parameters = instance->parameters();
    ASSERT_EQ(parameters.size(), 167u);

    const host::ParameterDescription& gain = parameters[0];
    EXPECT_EQ(gain.id, 0u);
    EXPECT_EQ(gain.title, "Gain");
    EXPECT_EQ(gain.units, "%");
    EXPECT_DOUBLE_EQ(gain.defaultNormalizedValue, 0.85);
    EXPECT_EQ(gain.stepCount, 0);
    EXPECT_EQ(gain.unitId, kRootUnitId);
    for (ParamID id = 1; id <= 36; ++id) {
        EXPECT_EQ(parameters[id].id, id);
        EXPECT_EQ(parameters[id].title, "") << id;
        EXPECT_EQ(parameters[id].stepCount, 1) << id;
    }
    for (const host::ParameterDescription& p : parameters)
        EXPECT_FALSE(p.flags & ParameterInfo::kIsBypass) << p.id;

    // The MIDI-controller parameters, in the channel-1 unit, not automatable.
    const struct {
        size_t index;
        ParamID id;
        const char* title;
        double defaultValue;
    } controllers[] = {
        {37, 65538, "BankSel.MSB", 0.0}, {44, 65545, "MainVolume", 0.0},
        {40, 65541, "Contr. 3", 0.0},    {103, 65604, "Sostenuto ", 0.0},
        {164, 65665, "PolyModeOn", 0.0}, {165, 65666, "Channel Aftertouch", 0.0},
        {166, 65667, "Pitch Bend", 0.5},
    };
    for (const auto& c : controllers) {
        const host::ParameterDescription& p = parameters[c.index];
        EXPECT_EQ(p.id, c.id);
        EXPECT_EQ(p.title, c.title) << c.id;
        EXPECT_EQ(p.units, "") << c.id;
        EXPECT_EQ(p.stepCount, 0) << c.id;
        EXPECT_EQ(p.defaultNormalizedValue, c.defaultValue) << c.id;
        EXPECT_EQ(p.unitId, 3) << c.id;
        EXPECT_EQ(p.flags, ParameterInfo::kNoFlags) << c.id;
    }
}

TEST(PluginRegistration, Units) {
    const auto instance = newInstance();
    ASSERT_TRUE(instance);
    const std::vector<host::UnitDescription> units = instance->units();
    ASSERT_EQ(units.size(), 3u);
    const struct {
        UnitID id, parent;
        const char* name;
    } expected[] = {{0, kNoParentUnitId, "Root"}, {2, 0, "MIDI CCs"}, {3, 2, "CH1"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(units[i].id, expected[i].id);
        EXPECT_EQ(units[i].parentUnitId, expected[i].parent);
        EXPECT_EQ(units[i].name, expected[i].name);
        EXPECT_EQ(units[i].programListId, kNoProgramListId);
    }
    EXPECT_EQ(instance->unitInfo()->getProgramListCount(), 0);
}

TEST(PluginRegistration, MidiMappingLatencyAndSampleSizes) {
    const auto instance = newInstance();
    ASSERT_TRUE(instance);
    IMidiMapping* mapping = instance->midiMapping();
    ASSERT_TRUE(mapping);
    ParamID id = 0;
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, 7, id), kResultOk);
    EXPECT_EQ(id, 65545u);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, kPitchBend, id), kResultOk);
    EXPECT_EQ(id, 65667u);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 1, 7, id), kResultFalse);
    EXPECT_EQ(mapping->getMidiControllerAssignment(1, 0, 7, id), kResultFalse);

    EXPECT_EQ(instance->processor()->getLatencySamples(), 0u);
    EXPECT_EQ(instance->processor()->canProcessSampleSize(kSample32), kResultOk);
    EXPECT_EQ(instance->processor()->canProcessSampleSize(kSample64), kResultOk);
}
