// The VST3 wrapper and the module, driven in-process through the ABI as a host drives them: the real
// module (Tessivar.so) for what the host sees, and a probe plug-in that records its hooks for how the
// wrapper drives a plug-in (processing, MIDI, bypass, reset, parameters, state framing).
#include "framework/IPlugVST3.h"

#include "com/ComPtr.h"
#include "com/HostApplication.h"
#include "com/HostEventList.h"
#include "com/HostParameterChanges.h"
#include "com/MemoryStream.h"
#include "com/RecordingComponentHandler.h"
#include "vst3/Factory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "support/AllocationCounter.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

using namespace vst3;
using host::ComPtr;

namespace {

std::string text(const char16* field) {
    std::string out;
    for (; *field; ++field)
        out += static_cast<char>(*field);
    return out;
}

template <typename I> ComPtr<I> query(FUnknown* object) {
    ComPtr<I> result;
    if (object->queryInterface(I::iid, result.out()) != kResultOk) result.reset();
    return result;
}

// ---------------------------------------------------------------------------------------------------
// The module, loaded as a host loads it.

class Module {
  public:
    Module() {
        handle = dlopen(TESSIVAR_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        getFactory = reinterpret_cast<GetFactoryProc>(dlsym(handle, "GetPluginFactory"));
        moduleEntry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "ModuleEntry"));
        moduleExit = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit"));
    }
    ~Module() {
        if (handle) dlclose(handle);
    }
    ComPtr<IPluginFactory> factory() const { return ComPtr<IPluginFactory>::adopt(getFactory()); }

    void* handle = nullptr;
    GetFactoryProc getFactory = nullptr;
    bool (*moduleEntry)(void*) = nullptr;
    bool (*moduleExit)() = nullptr;
};

const Module& module() {
    static Module m;
    return m;
}

constexpr TUID kClassID = VST3_UID(0xF2AEE70D, 0x00DE4F4E, 0x516F7262, 0x6A574270);

// A created, initialised Tessivar instance seen through its interfaces.
struct TessivarInstance {
    TessivarInstance() {
        ComPtr<IPluginFactory> factory = module().factory();
        factory->createInstance(kClassID, IComponent::iid, component.out());
        component->initialize(nullptr);
        controller = query<IEditController>(component.get());
        processor = query<IAudioProcessor>(component.get());
    }
    ~TessivarInstance() {
        if (component) component->terminate();
    }
    ComPtr<IComponent> component;
    ComPtr<IEditController> controller;
    ComPtr<IAudioProcessor> processor;
};

TEST(Module, ExportsTheEntryPointsAndCountsEntries) {
    ASSERT_TRUE(module().handle) << dlerror();
    ASSERT_TRUE(module().getFactory && module().moduleEntry && module().moduleExit);
    // The Windows entry points are not there on Linux.
    EXPECT_EQ(dlsym(module().handle, "InitDll"), nullptr);
    EXPECT_EQ(dlsym(module().handle, "ExitDll"), nullptr);
    void* const handle = module().handle;
    EXPECT_TRUE(module().moduleEntry(handle));
    EXPECT_TRUE(module().moduleEntry(handle));
    EXPECT_TRUE(module().moduleExit());
    EXPECT_TRUE(module().moduleExit());
    EXPECT_FALSE(module().moduleExit());       // more exits than entries
    EXPECT_TRUE(module().moduleEntry(handle)); // back to zero
}

TEST(Module, FactoryAndClassInformationInAllForms) {
    ComPtr<IPluginFactory> factory = module().factory();
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Kadrun");
    EXPECT_NE(std::string(info.url).find("http"), std::string::npos);
    EXPECT_NE(std::string(info.email).find('@'), std::string::npos);
    EXPECT_EQ(info.flags, 16);
    EXPECT_EQ(factory->countClasses(), 1);

    PClassInfo shortInfo{};
    ASSERT_EQ(factory->getClassInfo(0, &shortInfo), kResultOk);
    EXPECT_EQ(std::memcmp(shortInfo.cid, kClassID, 16), 0);
    EXPECT_EQ(std::memcmp(shortInfo.cid + 8, "QorbjWBp", 8), 0);
#if VST3_COM_COMPATIBLE
    const unsigned char firstWords[8] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F};
#else
    const unsigned char firstWords[8] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E};
#endif
    EXPECT_EQ(std::memcmp(shortInfo.cid, firstWords, 8), 0);
    EXPECT_EQ(shortInfo.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(shortInfo.category, "Audio Module Class");
    EXPECT_STREQ(shortInfo.name, "Tessivar");

    ComPtr<IPluginFactory2> factory2 = query<IPluginFactory2>(factory.get());
    ComPtr<IPluginFactory3> factory3 = query<IPluginFactory3>(factory.get());
    ASSERT_TRUE(factory2 && factory3);
    PClassInfo2 info2;
    std::memset(&info2, 0xAB, sizeof info2);
    ASSERT_EQ(factory2->getClassInfo2(0, &info2), kResultOk);
    EXPECT_EQ(info2.classFlags, 2u);
    EXPECT_STREQ(info2.subCategories, "Instrument|Synth");
    EXPECT_STREQ(info2.vendor, "");
    EXPECT_STREQ(info2.version, "1.0.0");
    EXPECT_STREQ(info2.sdkVersion, "VST 3.7.7");
    // Text fields are zero-filled to their end.
    for (size_t i = std::strlen(info2.name); i < sizeof info2.name; ++i)
        EXPECT_EQ(info2.name[i], 0);
    for (char c : info2.vendor)
        EXPECT_EQ(c, 0);

    PClassInfoW infoW{};
    ASSERT_EQ(factory3->getClassInfoUnicode(0, &infoW), kResultOk);
    EXPECT_EQ(std::memcmp(infoW.cid, kClassID, 16), 0);
    EXPECT_EQ(text(infoW.name), "Tessivar");
    EXPECT_EQ(text(infoW.vendor), "");
    EXPECT_EQ(text(infoW.version), "1.0.0");
    EXPECT_EQ(text(infoW.sdkVersion), "VST 3.7.7");
    EXPECT_STREQ(infoW.category, "Audio Module Class");
    EXPECT_STREQ(infoW.subCategories, "Instrument|Synth");
    EXPECT_EQ(infoW.classFlags, 2u);

    for (int32 index : {-1, 1}) {
        EXPECT_EQ(factory->getClassInfo(index, &shortInfo), kInvalidArgument);
        EXPECT_EQ(factory2->getClassInfo2(index, &info2), kInvalidArgument);
        EXPECT_EQ(factory3->getClassInfoUnicode(index, &infoW), kInvalidArgument);
    }
}

TEST(Module, SameFactoryUntilFullyReleased) {
    IPluginFactory* first = module().getFactory();
    IPluginFactory* second = module().getFactory();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->release(), 1u);
    EXPECT_EQ(second->release(), 0u);
    // Forgotten: the next call makes a new factory with one reference (a stale one would be used after
    // its deletion here, which the address sanitizer reports).
    IPluginFactory* fresh = module().getFactory();
    EXPECT_EQ(fresh->addRef(), 2u);
    fresh->release();
    fresh->release();
}

TEST(Module, CreateInstanceHandsOutOnlyKnownClassesAndInterfaces) {
    ComPtr<IPluginFactory> factory = module().factory();
    void* obj = reinterpret_cast<void*>(1);
    constexpr TUID otherClass = VST3_UID(1, 2, 3, 4);
    EXPECT_EQ(factory->createInstance(otherClass, IComponent::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->createInstance(kClassID, IPluginFactory::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->createInstance(kClassID, IComponent::iid, nullptr), kInvalidArgument);

    for (const char* iid : {IAudioProcessor::iid, IComponent::iid, IEditController::iid, FUnknown::iid}) {
        ComPtr<FUnknown> instance;
        ASSERT_EQ(factory->createInstance(kClassID, iid, instance.out()), kResultOk);
        EXPECT_TRUE(query<IMidiMapping>(instance.get()));
    }
}

TEST(Module, InstancesCreatedOnTwoThreadsAtOnce) {
    ComPtr<IPluginFactory> factory = module().factory();
    std::atomic<int> good{0};
    auto work = [&] {
        for (int i = 0; i < 10; ++i) {
            ComPtr<IAudioProcessor> processor;
            if (factory->createInstance(kClassID, IAudioProcessor::iid, processor.out()) != kResultOk)
                continue;
            ComPtr<IComponent> component = query<IComponent>(processor.get());
            ComPtr<IEditController> controller = query<IEditController>(processor.get());
            if (component->initialize(nullptr) == kResultOk && controller->getParameterCount() == 167) ++good;
            component->terminate();
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(good.load(), 20);
}

TEST(Tessivar, BusesLatencyAndSampleSizes) {
    TessivarInstance t;
    IComponent& c = *t.component.get();
    EXPECT_EQ(c.getBusCount(kAudio, kInput), 0);
    ASSERT_EQ(c.getBusCount(kAudio, kOutput), 12);
    for (int32 i = 0; i < 12; ++i) {
        BusInfo bus{};
        ASSERT_EQ(c.getBusInfo(kAudio, kOutput, i, bus), kResultOk);
        EXPECT_EQ(text(bus.name), "Output " + std::to_string(i));
        EXPECT_EQ(bus.channelCount, 2);
        EXPECT_EQ(bus.busType, i == 0 ? kMain : kAux);
        EXPECT_EQ(bus.flags, i == 0 ? BusInfo::kDefaultActive : 0u);
        SpeakerArrangement arr = 0;
        EXPECT_EQ(t.processor->getBusArrangement(kOutput, i, arr), kResultOk);
        EXPECT_EQ(arr, SpeakerArr::kStereo);
    }
    BusInfo bus{};
    EXPECT_EQ(c.getBusInfo(kAudio, kOutput, 12, bus), kInvalidArgument);
    EXPECT_EQ(c.getBusInfo(kAudio, kInput, 0, bus), kInvalidArgument);
    EXPECT_EQ(c.getBusCount(kEvent, kOutput), 0);
    ASSERT_EQ(c.getBusCount(kEvent, kInput), 1);
    ASSERT_EQ(c.getBusInfo(kEvent, kInput, 0, bus), kResultOk);
    EXPECT_EQ(text(bus.name), "MIDI Input");
    EXPECT_EQ(bus.channelCount, 1);
    EXPECT_EQ(bus.busType, kMain);
    EXPECT_EQ(bus.flags, BusInfo::kDefaultActive);

    EXPECT_EQ(t.processor->getLatencySamples(), 0u);
    EXPECT_EQ(t.processor->canProcessSampleSize(kSample32), kResultOk);
    EXPECT_EQ(t.processor->canProcessSampleSize(kSample64), kResultOk);
    EXPECT_EQ(t.processor->canProcessSampleSize(2), kResultFalse);

    std::vector<SpeakerArrangement> stereo(12, SpeakerArr::kStereo);
    EXPECT_EQ(t.processor->setBusArrangements(nullptr, 0, stereo.data(), 12), kResultOk);
    EXPECT_EQ(t.processor->setBusArrangements(nullptr, 0, stereo.data(), 11), kResultFalse);
    stereo[3] = SpeakerArr::kMono;
    EXPECT_EQ(t.processor->setBusArrangements(nullptr, 0, stereo.data(), 12), kResultFalse);
}

TEST(Tessivar, ParameterListUnitsAndMidiMapping) {
    TessivarInstance t;
    IEditController& ec = *t.controller.get();
    ASSERT_EQ(ec.getParameterCount(), 167);
    struct Expected {
        int32 index;
        ParamID id;
        const char* title;
        const char* shortTitle;
        const char* units;
        int32 steps;
        double defaultValue;
        UnitID unit;
        int32 flags;
    };
    const Expected table[] = {
        {0, 0, "Gain", "", "%", 0, 0.85, 0, ParameterInfo::kCanAutomate},
        {1, 1, "C Load File", "C Load", "", 1, 0.0, 0, ParameterInfo::kCanAutomate},
        {13, 13, "C Previous File", "C Prev", "", 1, 0.0, 0, ParameterInfo::kCanAutomate},
        {28, 28, "D# Next File", "D# Next", "", 1, 0.0, 0, ParameterInfo::kCanAutomate},
        {36, 36, "B Next File", "B Next", "", 1, 0.0, 0, ParameterInfo::kCanAutomate},
        {37, 65538, "BankSel.MSB", "", "", 0, 0.0, 3, 0},
        {37 + 3, 65541, "Contr. 3", "", "", 0, 0.0, 3, 0},
        {37 + 7, 65545, "MainVolume", "", "", 0, 0.0, 3, 0},
        {37 + 31, 65569, "Contr. 31", "", "", 0, 0.0, 3, 0},
        {37 + 33, 65571, "Modul. LSB", "", "", 0, 0.0, 3, 0},
        {37 + 66, 65604, "Sostenuto ", "", "", 0, 0.0, 3, 0},
        {37 + 79, 65617, "SoundCont 10", "", "", 0, 0.0, 3, 0},
        {37 + 90, 65628, "Contr. 90", "", "", 0, 0.0, 3, 0},
        {37 + 101, 65639, "Reg MSB", "", "", 0, 0.0, 3, 0},
        {37 + 120, 65658, "Contr. 120", "", "", 0, 0.0, 3, 0},
        {37 + 127, 65665, "PolyModeOn", "", "", 0, 0.0, 3, 0},
        {37 + 128, 65666, "Channel Aftertouch", "", "", 0, 0.0, 3, 0},
        {37 + 129, 65667, "Pitch Bend", "", "", 0, 0.5, 3, 0},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.index);
        ParameterInfo info{};
        ASSERT_EQ(ec.getParameterInfo(e.index, info), kResultOk);
        EXPECT_EQ(info.id, e.id);
        EXPECT_EQ(text(info.title), e.title);
        EXPECT_EQ(text(info.shortTitle), e.shortTitle);
        EXPECT_EQ(text(info.units), e.units);
        EXPECT_EQ(info.stepCount, e.steps);
        EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, e.defaultValue);
        EXPECT_EQ(info.unitId, e.unit);
        EXPECT_EQ(info.flags, e.flags);
    }
    for (int32 i = 0; i < 167; ++i) {
        ParameterInfo info{};
        ec.getParameterInfo(i, info);
        EXPECT_FALSE(info.flags & ParameterInfo::kIsBypass);
    }
    ParameterInfo info{};
    EXPECT_EQ(ec.getParameterInfo(167, info), kInvalidArgument);

    String128 shown{};
    EXPECT_EQ(ec.getParamStringByValue(0, 0.85, shown), kResultOk);
    EXPECT_EQ(text(shown), "85.00");
    EXPECT_DOUBLE_EQ(ec.getParamNormalized(0), 0.85);

    ComPtr<IUnitInfo> units = query<IUnitInfo>(t.component.get());
    ASSERT_EQ(units->getUnitCount(), 3);
    const struct {
        UnitID id, parent;
        const char* name;
    } unitTable[] = {{0, -1, "Root"}, {2, 0, "MIDI CCs"}, {3, 2, "CH1"}};
    for (int32 i = 0; i < 3; ++i) {
        UnitInfo unit{};
        ASSERT_EQ(units->getUnitInfo(i, unit), kResultOk);
        EXPECT_EQ(unit.id, unitTable[i].id);
        EXPECT_EQ(unit.parentUnitId, unitTable[i].parent);
        EXPECT_EQ(text(unit.name), unitTable[i].name);
        EXPECT_EQ(unit.programListId, kNoProgramListId);
    }
    EXPECT_EQ(units->getProgramListCount(), 0);

    ComPtr<IMidiMapping> mapping = query<IMidiMapping>(t.component.get());
    const struct {
        int32 bus;
        int16 channel, controller;
        tresult result;
        ParamID id;
    } mapTable[] = {{0, 0, 7, kResultOk, 65545},   {0, 0, 0, kResultOk, 65538},
                    {0, 0, 128, kResultOk, 65666}, {0, 0, 129, kResultOk, 65667},
                    {0, 0, 130, kResultFalse, 0},  {0, 1, 7, kResultFalse, 0},
                    {1, 0, 7, kResultFalse, 0},    {0, 0, -1, kResultFalse, 0}};
    for (const auto& m : mapTable) {
        ParamID id = 0;
        EXPECT_EQ(mapping->getMidiControllerAssignment(m.bus, m.channel, m.controller, id), m.result);
        if (m.result == kResultOk) {
            EXPECT_EQ(id, m.id);
        }
    }
}

TEST(Tessivar, NewInstanceSavesFourHundredFourBytesAndTheEditorIsOnlyCalledEditor) {
    TessivarInstance t;
    auto stream = host::makeHostObject<host::MemoryStream>();
    ASSERT_EQ(t.component->getState(stream.get()), kResultOk);
    EXPECT_EQ(stream->bytes().size(), 404u);
    EXPECT_EQ(t.controller->createView("other"), nullptr);
    EXPECT_EQ(t.controller->createView(nullptr), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// A probe plug-in with Tessivar's shape that records what the wrapper does with it.

Config probeConfig() {
    Config config{};
    config.nParams = 37;
    config.nPresets = 1;
    config.channelIOStr = "0-2.2.2.2.2.2.2.2.2.2.2.2";
    config.pluginName = config.productName = "Probe";
    config.mfrName = "Kadrun";
    config.plugDoesMidiIn = true;
    config.plugType = kInstrument;
    config.plugHasUI = true;
    config.plugWidth = 1024;
    config.plugHeight = 384;
    config.bundleID = "";
    return config;
}

class Probe final : public IPlugVST3 {
  public:
    Probe() : IPlugVST3(InstanceInfo{}, probeConfig()) {
        GetParam(0)->InitDouble("Gain", 85., 0., 100., 0.01, "%");
        midi.reserve(256);
        blocks.reserve(256);
        order.reserve(256);
    }

    struct Block {
        int frames;
        const void* out0; // the render's buffer of channel 0
    };

    // Channel c, frame f of the whole run: a value no two places share.
    static double marker(int channel, int frame) { return channel + 1 + frame / 4096.0; }

    void ProcessBlock(sample**, sample** outputs, int nFrames) override {
        blocks.push_back({nFrames, outputs[0]});
        for (int c = 0; c < 24; ++c)
            for (int i = 0; i < nFrames; ++i)
                outputs[c][i] = marker(c, renderedFrames + i);
        renderedFrames += nFrames;
    }
    // Only when told to: otherwise the wrapper renders 32-bit processing through ProcessBlock.
    bool ProcessBlockInFloats(float**, float** outputs, int nFrames) override {
        if (!rendersFloats) return false;
        blocks.push_back({nFrames, outputs[0]});
        for (int c = 0; c < 24; ++c)
            for (int i = 0; i < nFrames; ++i)
                outputs[c][i] = static_cast<float>(marker(c, renderedFrames + i));
        renderedFrames += nFrames;
        return true;
    }
    void ProcessMidiMsg(const IMidiMsg& msg) override {
        midi.push_back(msg);
        order += 'M';
    }
    void OnReset() override { ++resets; }
    void OnBeforeProcessing() override { ++activationWaits; }
    void BringToRest() override { order += 'R'; }
    void OnParamChange(int idx, EParamSource source, int) override { changes.push_back({idx, source}); }
    void OnParamChangeUI(int idx, EParamSource source) override { uiChanges.push_back({idx, source}); }
    bool SerializeState(IByteChunk& chunk) const override {
        return serializeOk && chunk.PutBytes(payload.data(), static_cast<int>(payload.size())) >= 0;
    }
    int UnserializeState(const IByteChunk& chunk, int startPos) override {
        received.assign(chunk.GetData(), chunk.GetData() + chunk.Size());
        return chunk.Size() >= static_cast<int>(payload.size()) ? startPos + static_cast<int>(payload.size())
                                                                : -1;
    }

    std::vector<IMidiMsg> midi;
    std::vector<Block> blocks;
    bool rendersFloats = false;
    int renderedFrames = 0;
    int resets = 0;
    int activationWaits = 0;
    std::string order; // R: brought to rest, M: a MIDI message delivered
    std::vector<std::pair<int, EParamSource>> changes, uiChanges;
    std::vector<uint8_t> payload = std::vector<uint8_t>(300, 0x5A);
    bool serializeOk = true;
    std::vector<uint8_t> received;
};

// Host-side buffers for twelve stereo output buses in either sample size.
struct HostBuffers {
    HostBuffers(int frames, int32 sampleSize) : size(sampleSize) {
        for (int c = 0; c < 24; ++c) {
            samples32.emplace_back(static_cast<size_t>(frames), -7.0f);
            samples64.emplace_back(static_cast<size_t>(frames), -7.0);
        }
        for (int c = 0; c < 24; ++c) {
            pointers32.push_back(samples32[static_cast<size_t>(c)].data());
            pointers64.push_back(samples64[static_cast<size_t>(c)].data());
        }
        for (int b = 0; b < 12; ++b) {
            AudioBusBuffers bus{};
            bus.numChannels = 2;
            if (size == kSample64)
                bus.channelBuffers64 = &pointers64[static_cast<size_t>(2 * b)];
            else
                bus.channelBuffers32 = &pointers32[static_cast<size_t>(2 * b)];
            buses.push_back(bus);
        }
    }
    double at(int channel, int frame) const {
        return size == kSample64 ? samples64[static_cast<size_t>(channel)][static_cast<size_t>(frame)]
                                 : samples32[static_cast<size_t>(channel)][static_cast<size_t>(frame)];
    }
    int32 size;
    std::vector<std::vector<float>> samples32;
    std::vector<std::vector<double>> samples64;
    std::vector<float*> pointers32;
    std::vector<double*> pointers64;
    std::vector<AudioBusBuffers> buses;
};

class ProbeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        probe = new Probe;
        component = ComPtr<IComponent>::adopt(probe);
        processor = query<IAudioProcessor>(component.get());
        controller = query<IEditController>(component.get());
    }

    void start(int maxFrames = 64, int32 sampleSize = kSample32, const char16_t* hostName = u"Test Host") {
        auto host = host::makeHostObject<host::HostApplication>(hostName);
        ASSERT_EQ(component->initialize(host.get()), kResultOk);
        ProcessSetup setup{kRealtime, sampleSize, maxFrames, 48000.0};
        ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
        ASSERT_EQ(component->setActive(true), kResultOk);
        ASSERT_EQ(processor->setProcessing(true), kResultOk);
    }

    tresult process(HostBuffers& buffers, int frames, IEventList* events = nullptr,
                    IParameterChanges* changes = nullptr) {
        ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = buffers.size;
        data.numSamples = frames;
        data.numOutputs = 12;
        data.outputs = buffers.buses.data();
        data.inputEvents = events;
        data.inputParameterChanges = changes;
        return processor->process(data);
    }

    Probe* probe = nullptr;
    ComPtr<IComponent> component;
    ComPtr<IAudioProcessor> processor;
    ComPtr<IEditController> controller;
};

TEST_F(ProbeTest, QueryInterfaceAdjustsPointersAndCountsReferences) {
    const struct {
        const char* iid;
        void* expected;
    } table[] = {
        {FUnknown::iid, static_cast<IComponent*>(probe)},
        {vst3::IPluginBase::iid, static_cast<IComponent*>(probe)},
        {IComponent::iid, static_cast<IComponent*>(probe)},
        {IAudioProcessor::iid, static_cast<IAudioProcessor*>(probe)},
        {IEditController::iid, static_cast<IEditController*>(probe)},
        {IEditController2::iid, static_cast<IEditController2*>(probe)},
        {IUnitInfo::iid, static_cast<IUnitInfo*>(probe)},
        {IMidiMapping::iid, static_cast<IMidiMapping*>(probe)},
        {IConnectionPoint::iid, static_cast<IConnectionPoint*>(probe)},
        {IProcessContextRequirements::iid, static_cast<IProcessContextRequirements*>(probe)},
        {ChannelContext::IInfoListener::iid, static_cast<ChannelContext::IInfoListener*>(probe)},
    };
    for (const auto& row : table) {
        void* obj = nullptr;
        ASSERT_EQ(component->queryInterface(row.iid, &obj), kResultOk);
        EXPECT_EQ(obj, row.expected);
        static_cast<FUnknown*>(static_cast<IComponent*>(probe))->release();
    }
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(component->queryInterface(IPluginFactory::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    // The fixture's component, processor and controller hold one reference each.
    EXPECT_EQ(component->addRef(), 4u);
    EXPECT_EQ(controller->release(), 3u);
}

TEST_F(ProbeTest, ProcessesThirtyTwoAndSixtyFourBitWithANoteAtOffsetTen) {
    const struct {
        int32 size;
        bool rendersFloats;
    } cases[] = {{kSample32, false}, {kSample32, true}, {kSample64, false}};
    for (const auto& c : cases) {
        const int32 size = c.size;
        SCOPED_TRACE(::testing::Message() << size << (c.rendersFloats ? ", rendered in floats" : ""));
        SetUp();
        probe->rendersFloats = c.rendersFloats;
        start(64, size);
        ASSERT_EQ(component->activateBus(kAudio, kOutput, 3, true), kResultFalse); // not while processing
        processor->setProcessing(false);
        component->setActive(false);
        ASSERT_EQ(component->activateBus(kAudio, kOutput, 3, true), kResultOk);
        component->setActive(true);
        processor->setProcessing(true);

        HostBuffers buffers(64, size);
        auto events = host::makeHostObject<host::HostEventList>();
        Event on = host::makeNoteOn(10, 2, 39, 0.5f);
        events->addEvent(on);
        ASSERT_EQ(process(buffers, 64, events.get()), kResultOk);

        ASSERT_EQ(probe->midi.size(), 1u);
        EXPECT_EQ(probe->midi[0], IMidiMsg(10, 0x92, 39, 63));
        ASSERT_EQ(probe->blocks.size(), 1u);
        EXPECT_EQ(probe->blocks[0].frames, 64);
        // In the host's precision, the render wrote straight into the host's buffer of the active main bus.
        EXPECT_EQ(probe->blocks[0].out0 == buffers.pointers64[0], size == kSample64);
        EXPECT_EQ(probe->blocks[0].out0 == buffers.pointers32[0], c.rendersFloats);
        for (int frame : {0, 10, 63})
            for (int channel : {0, 1, 6, 7})
                EXPECT_FLOAT_EQ(buffers.at(channel, frame), Probe::marker(channel, frame)) << channel;
    }
}

// The host's buffers of inactive buses may be memory it shares with other work: whatever the render did
// there stays in the wrapper's scratch, and neither their samples nor their silence flags are written,
// in either precision, bypassed or not. Active buses get the render (or silence) and cleared flags.
TEST_F(ProbeTest, BuffersOfInactiveBusesAreNeverWritten) {
    for (int32 size : {kSample32, kSample64}) {
        for (const bool bypassed : {false, true})
            for (const bool rendersFloats : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << (size == kSample64 ? "64-bit" : "32-bit") << (bypassed ? ", bypassed" : "")
                             << (rendersFloats ? ", rendered in floats" : ""));
                SetUp();
                probe->rendersFloats = rendersFloats;
                auto host = host::makeHostObject<host::HostApplication>(u"Test Host");
                ASSERT_EQ(component->initialize(host.get()), kResultOk);
                ASSERT_EQ(component->activateBus(kAudio, kOutput, 3, true), kResultOk);
                ProcessSetup setup{kRealtime, size, 64, 48000.0};
                ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
                ASSERT_EQ(component->setActive(true), kResultOk);
                ASSERT_EQ(processor->setProcessing(true), kResultOk);

                HostBuffers buffers(100, size); // rendered in two pieces
                for (AudioBusBuffers& bus : buffers.buses)
                    bus.silenceFlags = 0x5A;
                auto changes = host::makeHostObject<host::HostParameterChanges>();
                int32 index = 0;
                changes->addParameterData(kBypassParamID, index)->addPoint(0, bypassed ? 1.0 : 0.0, index);
                ASSERT_EQ(process(buffers, 100, nullptr, changes.get()), kResultOk);

                for (int bus = 0; bus < 12; ++bus) {
                    const bool active = bus == 0 || bus == 3;
                    EXPECT_EQ(buffers.buses[static_cast<size_t>(bus)].silenceFlags, active ? 0u : 0x5Au)
                        << bus;
                    for (int c = 2 * bus; c < 2 * bus + 2; ++c)
                        for (int frame : {0, 63, 64, 99}) {
                            const double heard = bypassed ? 0.0 : Probe::marker(c, frame);
                            EXPECT_FLOAT_EQ(buffers.at(c, frame), active ? heard : -7.0) << c << " " << frame;
                        }
                }
            }
    }
}

TEST_F(ProbeTest, NoteEventsAndControllerParametersBecomeMidiMessages) {
    start();
    HostBuffers buffers(32, kSample32);
    auto events = host::makeHostObject<host::HostEventList>();
    const Event list[] = {host::makeNoteOn(0, 0, 36, 1.0f),   host::makeNoteOn(1, 15, 47, 0.0f),
                          host::makeNoteOff(2, 3, 60, 0.7f),  host::makePolyPressure(3, 1, 61, 0.5f),
                          host::makeNoteOn(4, 0, 36, 0.999f), host::makeNoteOn(40, 0, 40, 0.5f),
                          host::makeNoteOn(5, 0, 128, 1.0f) /* no MIDI pitch: dropped */};
    for (Event e : list)
        events->addEvent(e);
    auto changes = host::makeHostObject<host::HostParameterChanges>();
    int32 index = 0;
    const struct {
        ParamID id;
        int32 offset;
        double value;
    } points[] = {{65538 + 7, 6, 1.0}, {65538 + 64, 7, 0.5}, {65666, 8, 0.5},
                  {65667, 9, 0.5},     {65667, 10, 1.0},     {65667, 11, 0.0}};
    for (const auto& p : points)
        changes->addParameterData(p.id, index)->addPoint(p.offset, p.value, index);
    ASSERT_EQ(process(buffers, 32, events.get(), changes.get()), kResultOk);

    // Controller changes first (every point), then the events in list order.
    const std::vector<IMidiMsg> expected = {
        {6, 0xB0, 7, 127},      {7, 0xB0, 64, 63}, {8, 0xD0, 63, 0},   {9, 0xE0, 0x00, 0x40},
        {10, 0xE0, 0x7F, 0x7F}, {11, 0xE0, 0, 0},  {0, 0x90, 36, 127}, {1, 0x9F, 47, 0},
        {2, 0x83, 60, 0},       {3, 0xA1, 61, 63}, {4, 0x90, 36, 126}, {40, 0x90, 40, 63},
    };
    EXPECT_EQ(probe->midi, expected);
}

TEST_F(ProbeTest, ZeroFramesAndMissingBuffers) {
    start();
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    EXPECT_EQ(processor->process(data), kResultOk); // nothing at all: no buses, no frames
    ASSERT_EQ(probe->blocks.size(), 1u);
    EXPECT_EQ(probe->blocks[0].frames, 0);

    // The active main bus is supplied, every inactive bus comes without buffers.
    HostBuffers buffers(16, kSample32);
    for (int b = 1; b < 12; ++b)
        buffers.buses[static_cast<size_t>(b)].channelBuffers32 = nullptr;
    ASSERT_EQ(process(buffers, 16), kResultOk);
    EXPECT_FLOAT_EQ(buffers.at(1, 15), Probe::marker(1, 15));
    // Fewer output buses than the plug-in has.
    data = ProcessData{};
    data.symbolicSampleSize = kSample64;
    data.numSamples = 16;
    data.numOutputs = 1;
    HostBuffers buffers64(16, kSample64);
    data.outputs = buffers64.buses.data();
    ASSERT_EQ(processor->process(data), kResultOk);
    EXPECT_DOUBLE_EQ(buffers64.at(0, 0), Probe::marker(0, 16));

    data.numSamples = -1;
    EXPECT_EQ(processor->process(data), kInvalidArgument);
}

TEST_F(ProbeTest, BlocksLongerThanTheMaximumAreRenderedInPieces) {
    start(16);
    HostBuffers buffers(40, kSample32);
    auto events = host::makeHostObject<host::HostEventList>();
    for (int32 offset : {5, 20, 39, 45}) {
        Event e = host::makeNoteOn(offset, 0, 36, 1.0f);
        events->addEvent(e);
    }
    ASSERT_EQ(process(buffers, 40, events.get()), kResultOk);
    ASSERT_EQ(probe->blocks.size(), 3u);
    EXPECT_EQ(probe->blocks[0].frames, 16);
    EXPECT_EQ(probe->blocks[1].frames, 16);
    EXPECT_EQ(probe->blocks[2].frames, 8);
    // Offsets relative to their piece; past the block's end they go with the last piece.
    ASSERT_EQ(probe->midi.size(), 4u);
    EXPECT_EQ(probe->midi[0].mOffset, 5);
    EXPECT_EQ(probe->midi[1].mOffset, 4);
    EXPECT_EQ(probe->midi[2].mOffset, 7);
    EXPECT_EQ(probe->midi[3].mOffset, 13);
    for (int frame = 0; frame < 40; ++frame)
        EXPECT_FLOAT_EQ(buffers.at(0, frame), Probe::marker(0, frame));
}

TEST_F(ProbeTest, BypassSilencesWithoutRenderingDropsMidiAndIsSaved) {
    start();
    HostBuffers buffers(32, kSample64);
    auto changes = host::makeHostObject<host::HostParameterChanges>();
    auto events = host::makeHostObject<host::HostEventList>();
    Event on = host::makeNoteOn(3, 0, 36, 1.0f);
    events->addEvent(on);
    int32 index = 0;
    changes->addParameterData(kBypassParamID, index)->addPoint(0, 1.0, index);
    ASSERT_EQ(process(buffers, 32, events.get(), changes.get()), kResultOk);
    EXPECT_TRUE(probe->blocks.empty());
    EXPECT_TRUE(probe->midi.empty()); // never delivered, so it cannot sound later
    EXPECT_EQ(probe->order, "R");     // and what was waiting goes too
    // Silence on the active main bus; the inactive buses' buffers stay as the host left them.
    for (int c = 0; c < 24; ++c)
        EXPECT_EQ(buffers.at(c, 31), c < 2 ? 0.0 : -7.0) << c;

    auto saved = host::makeHostObject<host::MemoryStream>();
    ASSERT_EQ(component->getState(saved.get()), kResultOk);
    ASSERT_EQ(saved->bytes().size(), 304u);
    EXPECT_EQ(std::vector<uint8_t>(saved->bytes().end() - 4, saved->bytes().end()),
              (std::vector<uint8_t>{1, 0, 0, 0}));

    changes->clear();
    changes->addParameterData(kBypassParamID, index)->addPoint(0, 0.0, index);
    ASSERT_EQ(process(buffers, 32, nullptr, changes.get()), kResultOk);
    EXPECT_EQ(probe->blocks.size(), 1u);
    EXPECT_DOUBLE_EQ(buffers.at(0, 0), Probe::marker(0, 0));
}

// What sounded or waited before a deactivation, a set-up, a stop or start of processing, or a bypass
// must not go on after it: the next block starts from rest, before its own notes, whichever thread made
// the step. Blocks in between, and steps that change nothing, leave the plug-in playing.
TEST_F(ProbeTest, LifecycleStepsAndBypassEdgesBringTheNextBlockToRest) {
    start();
    HostBuffers buffers(16, kSample32);
    ASSERT_EQ(process(buffers, 16), kResultOk);
    const auto stopAndStart = [&] {
        processor->setProcessing(false);
        processor->setProcessing(true);
    };
    const auto exportSteps = [&] {
        processor->setProcessing(false);
        component->setActive(false);
        ProcessSetup offline{kOffline, kSample32, 16, 48000.0};
        processor->setupProcessing(offline);
        component->setActive(true);
        processor->setProcessing(true);
    };
    const struct {
        const char* name;
        std::function<void()> step;
        bool onAudioThread;
        double bypass; // the block's bypass value
        const char* order;
    } table[] = {
        {"a block", [] {}, false, 0.0, "M"},
        {"processing started again", [&] { processor->setProcessing(true); }, false, 0.0, "M"},
        {"activated again", [&] { component->setActive(true); }, false, 0.0, "M"},
        {"stopped and started", stopAndStart, false, 0.0, "RM"},
        {"stopped and started on the audio thread", stopAndStart, true, 0.0, "RM"},
        {"an export: stopped, deactivated, set up offline, activated, started", exportSteps, false, 0.0,
         "RM"},
        {"bypass begins", [] {}, false, 1.0, "R"},
        {"bypassed", [] {}, false, 1.0, ""},
        {"bypass ends", [] {}, false, 0.0, "RM"},
        {"a block after bypass", [] {}, false, 0.0, "M"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        if (row.onAudioThread)
            std::thread(row.step).join();
        else
            row.step();
        probe->order.clear();
        auto events = host::makeHostObject<host::HostEventList>();
        Event on = host::makeNoteOn(3, 0, 36, 1.0f);
        events->addEvent(on);
        auto changes = host::makeHostObject<host::HostParameterChanges>();
        int32 index = 0;
        changes->addParameterData(kBypassParamID, index)->addPoint(0, row.bypass, index);
        ASSERT_EQ(process(buffers, 16, events.get(), changes.get()), kResultOk);
        EXPECT_EQ(probe->order, row.order);
    }
}

TEST_F(ProbeTest, ResetHookRunsOnSetupAndOnStoppingOnly) {
    auto host = host::makeHostObject<host::HostApplication>(u"Test Host");
    ASSERT_EQ(component->initialize(host.get()), kResultOk);
    EXPECT_EQ(component->initialize(host.get()), kResultFalse); // once only
    // Every parameter was reset through both change hooks.
    ASSERT_EQ(probe->uiChanges.size(), 37u);
    ASSERT_EQ(probe->changes.size(), 37u);
    EXPECT_EQ(probe->uiChanges[36], std::make_pair(36, kReset));

    HostBuffers buffers(8, kSample32);
    EXPECT_EQ(process(buffers, 8), kNotInitialized); // no set-up yet
    ProcessSetup setup{kRealtime, kSample32, 8, 44100.0};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    EXPECT_EQ(probe->resets, 1);
    // The set-up only asks for what the first block needs; the activation is the one place that waits.
    EXPECT_EQ(probe->activationWaits, 0);
    ASSERT_EQ(component->setActive(true), kResultOk);
    EXPECT_EQ(probe->activationWaits, 1);
    EXPECT_EQ(component->setActive(true), kResultOk); // twice is harmless
    EXPECT_EQ(probe->activationWaits, 1);
    EXPECT_EQ(processor->setupProcessing(setup), kResultFalse); // not while active
    processor->setProcessing(true);
    EXPECT_EQ(probe->resets, 1);
    auto state = host::makeHostObject<host::MemoryStream>(std::vector<uint8_t>(304, 0x5A));
    component->setState(state.get());
    EXPECT_EQ(probe->resets, 1);
    processor->setProcessing(false);
    EXPECT_EQ(probe->resets, 2);
    component->setActive(false);
    EXPECT_EQ(probe->activationWaits, 1);
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(true), kResultOk);
    EXPECT_EQ(probe->activationWaits, 2);
    component->setActive(false);
    setup.maxSamplesPerBlock = 0;
    EXPECT_EQ(processor->setupProcessing(setup), kInvalidArgument);
    // Released without setActive(false) or terminate: the fixture's release must clean up.
    component->setActive(true);
}

TEST_F(ProbeTest, ParametersFromTheHostAndEditsToTheHost) {
    start();
    auto handler = host::makeHostObject<host::RecordingComponentHandler>();
    ASSERT_EQ(controller->setComponentHandler(handler.get()), kResultOk);
    probe->uiChanges.clear();

    ASSERT_EQ(controller->setParamNormalized(0, 0.5), kResultOk);
    EXPECT_DOUBLE_EQ(probe->GetParam(0)->Value(), 50.0);
    EXPECT_EQ(probe->uiChanges.back(), std::make_pair(0, kHost));
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(0), 0.5);
    EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(0, 0.25), 25.0);
    EXPECT_DOUBLE_EQ(controller->plainParamToNormalized(0, 75.0), 0.75);
    String128 shown{};
    ASSERT_EQ(controller->getParamStringByValue(0, 0.123456, shown), kResultOk);
    EXPECT_EQ(text(shown), "12.35");
    ParamValue parsed = 0;
    ASSERT_EQ(controller->getParamValueByString(0, shown, parsed), kResultOk);
    EXPECT_NEAR(parsed, 0.1235, 1e-12);
    char16 junk[] = u"abc";
    EXPECT_EQ(controller->getParamValueByString(0, junk, parsed), kResultFalse);

    // Controller parameters keep the value the host gave them; unknown IDs are refused.
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(65667), 0.5);
    EXPECT_EQ(controller->setParamNormalized(65545, 0.25), kResultOk);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(65545), 0.25);
    EXPECT_EQ(controller->setParamNormalized(65536, 1.0), kResultFalse);
    EXPECT_EQ(controller->setParamNormalized(37, 1.0), kResultFalse);
    EXPECT_EQ(controller->setParamNormalized(0, std::nan("")), kInvalidArgument);

    // Automation in process sets the value and calls the processing-side hook only.
    HostBuffers buffers(16, kSample32);
    auto changes = host::makeHostObject<host::HostParameterChanges>();
    int32 index = 0;
    IParamValueQueue* queue = changes->addParameterData(0, index);
    queue->addPoint(2, 0.1, index);
    queue->addPoint(9, 1.0, index);
    probe->uiChanges.clear();
    probe->changes.clear();
    ASSERT_EQ(process(buffers, 16, nullptr, changes.get()), kResultOk);
    EXPECT_DOUBLE_EQ(probe->GetParam(0)->Value(), 100.0);
    EXPECT_EQ(probe->changes, (std::vector<std::pair<int, EParamSource>>{{0, kHost}}));
    EXPECT_TRUE(probe->uiChanges.empty());

    // The editor's edits reach the host's component handler.
    probe->BeginInformHostOfParamChangeFromUI(5);
    probe->SendParameterValueFromUI(5, 1.0);
    probe->EndInformHostOfParamChangeFromUI(5);
    using host::RecordedEdit;
    EXPECT_EQ(handler->edits(), (std::vector<RecordedEdit>{{RecordedEdit::Begin, 5, 0.0},
                                                           {RecordedEdit::Perform, 5, 1.0},
                                                           {RecordedEdit::End, 5, 0.0}}));
    EXPECT_FALSE(probe->PromptHostContextMenu(5, 10, 10)); // no view open
}

// The host's menu of the editor (no parameter) carries our items at the point asked for; a pick runs its
// item after the popup has returned, but no longer once the instance is gone. Without a view, or from a
// host that gives no menu, nothing shows.
TEST_F(ProbeTest, TheHostsMenuOfTheEditorCarriesOurItemsWhichActOnlyWhileTheInstanceLives) {
    auto handler = host::makeHostObject<host::RecordingComponentHandler>();
    ASSERT_EQ(controller->setComponentHandler(handler.get()), kResultOk);
    int ones = 0, twos = 0;
    const auto items = [&] {
        return HostMenuItems{{"One", [&] { ++ones; }}, {"Two \u2026", [&] { ++twos; }}};
    };
    EXPECT_FALSE(probe->PromptHostMenu(items(), 10, 10)); // no view open
    int viewStandIn = 0;                                  // the host only passes the view on
    probe->SetOpenEditorView(reinterpret_cast<IPlugView*>(&viewStandIn));

    ASSERT_TRUE(probe->PromptHostMenu(items(), 12, 34));
    ASSERT_EQ(handler->menus().size(), 1u);
    const host::RecordingComponentHandler::MenuRequest asked = handler->menus()[0];
    EXPECT_FALSE(asked.param.has_value());
    EXPECT_EQ(asked.menu->titles(), (std::vector<std::string>{"One", "Two \u2026"}));
    EXPECT_TRUE(asked.menu->poppedUp());
    EXPECT_EQ(std::make_pair(asked.menu->popupX(), asked.menu->popupY()), std::make_pair(12, 34));
    EXPECT_EQ(asked.menu->pick("Two \u2026"), kResultOk);
    EXPECT_EQ(std::make_pair(ones, twos), std::make_pair(0, 1));

    // None of ours: the host's menu all the same.
    ASSERT_TRUE(probe->PromptHostMenu({}, 1, 2));
    EXPECT_TRUE(handler->menus().back().menu->titles().empty());
    EXPECT_TRUE(handler->menus().back().menu->poppedUp());

    handler->offerMenus(false);
    EXPECT_FALSE(probe->PromptHostMenu(items(), 12, 34));
    EXPECT_EQ(handler->menus().size(), 2u);

    // The host still holds the target when the instance goes.
    probe->SetOpenEditorView(nullptr);
    controller.reset();
    processor.reset();
    component.reset();
    EXPECT_EQ(asked.menu->pick("One"), kResultFalse);
    EXPECT_EQ(ones, 0);
}

// A host stream that hands out at most 7 bytes per read.
host::ComPtr<host::MemoryStream> stream(std::vector<uint8_t> bytes, bool failShortReads = false) {
    return host::makeHostObject<host::MemoryStream>(std::move(bytes),
                                                    host::MemoryStreamOptions{7, failShortReads});
}

std::vector<uint8_t> payloadWithFlag(const Probe& probe, uint8_t flag = 0) {
    std::vector<uint8_t> bytes = probe.payload;
    bytes.insert(bytes.end(), {flag, 0, 0, 0});
    return bytes;
}

TEST_F(ProbeTest, StateFramingSavesChunkAndFlagAndRestoresFromShortReads) {
    start();
    for (size_t i = 0; i < probe->payload.size(); ++i)
        probe->payload[i] = static_cast<uint8_t>(i * 7);

    auto saved = host::makeHostObject<host::MemoryStream>();
    ASSERT_EQ(component->getState(saved.get()), kResultOk);
    EXPECT_EQ(saved->bytes(), payloadWithFlag(*probe));

    // The controller's own state holds nothing.
    auto controllerState = host::makeHostObject<host::MemoryStream>();
    EXPECT_EQ(controller->getState(controllerState.get()), kResultOk);
    EXPECT_TRUE(controllerState->bytes().empty());
    EXPECT_EQ(controller->setState(controllerState.get()), kResultOk);
    EXPECT_TRUE(probe->received.empty());

    probe->uiChanges.clear();
    auto restoring = stream(saved->bytes());
    ASSERT_EQ(component->setState(restoring.get()), kResultOk);
    EXPECT_EQ(probe->received, saved->bytes()); // the whole stream, flag included
    ASSERT_EQ(probe->uiChanges.size(), 37u);    // every parameter shown to the editor
    EXPECT_EQ(probe->uiChanges[0], std::make_pair(0, kDelegate));

    // SerializeState failing: nothing written, reported as false.
    probe->serializeOk = false;
    auto failed = host::makeHostObject<host::MemoryStream>();
    EXPECT_EQ(component->getState(failed.get()), kResultFalse);
    EXPECT_TRUE(failed->bytes().empty());
    EXPECT_EQ(component->getState(nullptr), kInvalidArgument);
    EXPECT_EQ(component->setState(nullptr), kInvalidArgument);
}

TEST_F(ProbeTest, StateRestoreFailsWhenTheFlagIsMissing) {
    start();
    const struct {
        std::vector<uint8_t> bytes;
        tresult result;
    } cases[] = {
        {{}, kResultFalse},             // nothing: the plug-in data ran out
        {probe->payload, kResultFalse}, // data without the flag
        {std::vector<uint8_t>(probe->payload.begin(), probe->payload.begin() + 100), kResultFalse},
        {payloadWithFlag(*probe), kResultOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        probe->received = {1};
        auto restoring = stream(c.bytes);
        EXPECT_EQ(component->setState(restoring.get()), c.result);
        EXPECT_EQ(probe->received, c.bytes); // the plug-in saw what there was either way
    }
}

TEST(StateFraming, WavelabKeepsTheBytesOfFailedReads) {
    const struct {
        const char16_t* host;
        bool keeps;
    } cases[] = {{u"WaveLab Pro 12", true},
                 {u"WAVELAB", true},
                 {u"Wavelab Elements 12", false},
                 {u"Cubase", false},
                 {u"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host, c.host + std::char_traits<char16_t>::length(c.host)));
        auto* probe = new Probe;
        ComPtr<IComponent> component = ComPtr<IComponent>::adopt(probe);
        auto host = host::makeHostObject<host::HostApplication>(c.host);
        ASSERT_EQ(component->initialize(host.get()), kResultOk);
        // Every read delivers fewer bytes than asked and reports a failure.
        auto restoring = stream(payloadWithFlag(*probe), true);
        EXPECT_EQ(component->setState(restoring.get()), c.keeps ? kResultOk : kResultFalse);
        EXPECT_EQ(probe->received.size(), c.keeps ? 304u : 0u);
        component->terminate();
    }
}

TEST_F(ProbeTest, ProcessAllocatesNothing) {
    start(64, kSample32);
    HostBuffers buffers(200, kSample32); // longer than the maximum: rendered in pieces
    auto events = host::makeHostObject<host::HostEventList>();
    auto changes = host::makeHostObject<host::HostParameterChanges>();
    for (int32 offset = 0; offset < 200; offset += 10) {
        Event e = host::makeNoteOn(offset, 0, 36, 1.0f);
        events->addEvent(e);
    }
    int32 index = 0;
    changes->addParameterData(0, index)->addPoint(5, 0.3, index);
    changes->addParameterData(65545, index)->addPoint(5, 0.3, index);
    CountedAllocations counted;
    const tresult result = process(buffers, 200, events.get(), changes.get());
    EXPECT_EQ(counted.count(), 0);
    EXPECT_EQ(result, kResultOk);
}

} // namespace
