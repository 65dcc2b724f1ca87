// What a host sees of the real module through the VST3 ABI: factory, class, buses, parameters, units,
// MIDI mapping.
#include "PluginInstance.h"
#include "module_tests.h"
#include "support/host_parameter_table.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

using namespace moduletests;
using host::testing::sharedPluginModule;

namespace {

const host::ClassDescription& onlyClass() {
    static const std::vector<host::ClassDescription> classes = sharedPluginModule().classes();
    EXPECT_EQ(classes.size(), 1u);
    return classes.at(0);
}

} // namespace

TEST(PluginRegistration, FactoryAndClassInformation) {
    const host::PluginModule& module = sharedPluginModule();
#ifdef _WIN32
    for (const char* name : {"GetPluginFactory", "InitDll", "ExitDll"})
#else
    for (const char* name : {"GetPluginFactory", "ModuleEntry", "ModuleExit"})
#endif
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
    // The same identifier in each platform's byte order: COM's on Windows, the words as written elsewhere.
#if VST3_COM_COMPATIBLE
    const unsigned char expected[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                                        'Q',  'o',  'r',  'b',  'j',  'W',  'B',  'p'};
#else
    const unsigned char expected[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                        'Q',  'o',  'r',  'b',  'j',  'W',  'B',  'p'};
#endif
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

TEST(PluginRegistration, EveryParameterTitledTheRestAsItWas) {
    const auto instance = newInstance();
    ASSERT_TRUE(instance);
    const std::vector<host::ParameterDescription> parameters = instance->parameters();
    ASSERT_EQ(parameters.size(), std::size(host_parameter_table::kRows));
    IEditController* controller = instance->controller();
    for (size_t i = 0; i < parameters.size(); ++i) {
        const host::ParameterDescription& p = parameters[i];
        const host_parameter_table::Row& expected = host_parameter_table::kRows[i];
        SCOPED_TRACE("index " + std::to_string(i) + ", id " + std::to_string(p.id));
        EXPECT_FALSE(p.title.empty());
        EXPECT_EQ(p.id, expected.id);
        EXPECT_EQ(p.title, expected.title);
        EXPECT_EQ(p.shortTitle, expected.shortTitle);
        EXPECT_EQ(p.units, expected.units);
        EXPECT_EQ(p.stepCount, expected.stepCount);
        EXPECT_DOUBLE_EQ(p.defaultNormalizedValue, expected.defaultNormalized);
        EXPECT_EQ(p.unitId, expected.unitId);
        EXPECT_EQ(p.flags, expected.flags); // no bypass among them
        EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(p.id, 0.0), expected.plainAtZero);
        EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(p.id, 1.0), expected.plainAtOne);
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
