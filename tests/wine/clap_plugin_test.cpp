// The CLAP module as a CLAP host sees it, through its one export: its description, ports, parameters
// (the VST3 module's), state (the VST3 component's bytes, by the same rules), key names that follow the
// slots, notes in both dialects, outputs the host switched off, the lifecycle, and an audio thread that
// never touches the heap. Each call reaches the test host on the thread it belongs to. Built natively
// under the sanitizers, for the Linux product, and for Windows (under Wine); the VST3 module of the same
// build is the reference.
#include "clap_test_host.h"
#include "module_tests.h"
#include "testing/PluginTestSupport.h"

#ifndef _WIN32
#include "support/AllocationCounter.h"
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace claptest;
using host::testing::TemporaryFolder;

namespace {

constexpr char kId[] = "com.kadrun.tessivar";
// Also the number of slots. Slot n answers key 36 + n and plays on output port n, so the tests
// loop over slots and ports with this one bound, and the playable keys are 36 to 47.
constexpr int kPorts = 12;

// Loaded on first use and then shared by every test in the process. The static lives until exit,
// so the instances the tests create are gone before the module is.
const ClapModule& clapModule() {
    static const ClapModule module(host::testing::programFolder() + TESSIVAR_CLAP_MODULE_FILE);
    return module;
}

// Gives each test its own folder, host and plugin instance, so no state, switch or counter carries
// over from one test to the next.
class ClapPlugin : public ::testing::Test {
  protected:
    // A fatal failure here makes the framework skip the test body, so the tests may use
    // instance.plugin without checking it again.
    void SetUp() override { ASSERT_TRUE(instance.plugin) << "no instance of " << kId; }
    // The host collects violations during the whole test, so a call on the wrong thread fails the
    // test even where its body checks nothing of the kind.
    void TearDown() override { EXPECT_EQ(host.violations(), std::vector<std::string>{}); }

    // A missing extension fails the test but still yields a reference: a zeroed table whose
    // function pointers are null. That is why callers assert one of its functions before calling
    // through it. ASSERT cannot be used here, as it needs a function that returns void.
    template <typename Extension> const Extension& extension(const char* id) {
        const auto* found = instance.extension<Extension>(id);
        EXPECT_TRUE(found) << id;
        static const Extension kNone{};
        return found ? *found : kNone;
    }

    // Every slot's file (frames of its own sample) loaded through a state.
    moduletests::SlotFiles loadSlotFiles(int frames) {
        // The returned samples are what the tests expect to hear. The files lie in the fixture's
        // folder and so last as long as the instance that plays them.
        moduletests::SlotFiles files = moduletests::writeSlotFiles(folder, frames);
        EXPECT_TRUE(instance.load(files.state));
        return files;
    }

    // The order of these three members matters. The instance is built from the host, and members
    // are destroyed in reverse, so the instance goes first, then its host, then the folder with
    // the files.
    TemporaryFolder folder;
    TestHost host;
    Instance instance{host, clapModule(), kId};
};

// Gives the reference bytes: what a new VST3 instance saves, after reading *restore if there is
// one. A null restore means the state of an untouched instance. Without an instance the result is
// empty, and *restored is written only when a restore was tried.
std::vector<uint8_t> vst3Saved(const std::vector<uint8_t>* restore, bool* restored = nullptr) {
    const auto vst3 = moduletests::newInstance();
    EXPECT_TRUE(vst3);
    if (!vst3) return {};
    if (restore) {
        const bool ok = vst3->restoreState(*restore);
        if (restored) *restored = ok;
    }
    // Saves even when the restore was refused, so a caller can also compare what a bad state
    // leaves behind.
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(vst3->saveState(bytes));
    return bytes;
}

} // namespace

TEST(ClapModule, EntryFactoryAndDescriptor) {
    const ClapModule& module = clapModule();
    ASSERT_TRUE(module.entry && module.factory);
    EXPECT_TRUE(clap::isCompatible(module.entry->clapVersion));
    // An unknown factory id must yield null, not the plugin factory under another name.
    EXPECT_EQ(module.entry->getFactory("clap.some-other-factory"), nullptr);
    ASSERT_EQ(module.factory->getPluginCount(module.factory), 1u);
    // There is one plugin, so index 1 is the first past the end.
    EXPECT_EQ(module.factory->getPluginDescriptor(module.factory, 1), nullptr);

    const clap::PluginDescriptor* d = module.factory->getPluginDescriptor(module.factory, 0);
    ASSERT_TRUE(d);
    EXPECT_TRUE(clap::isCompatible(d->clapVersion));
    EXPECT_STREQ(d->id, kId);
    EXPECT_STREQ(d->name, "Tessivar");
    EXPECT_STREQ(d->vendor, "Kadrun");
    EXPECT_STREQ(d->url, "https://www.kadrun.com");
    EXPECT_STREQ(d->version, "1.0.0");
    std::vector<std::string> features;
    // The feature list has no count; a null pointer ends it. The test on f also covers a
    // descriptor without a list.
    for (const char* const* f = d->features; f && *f; ++f)
        features.emplace_back(*f);
    EXPECT_EQ(features, (std::vector<std::string>{"instrument", "sampler", "stereo"}));

    // Another id, or a host of another major version, gets nothing.
    TestHost host;
    EXPECT_EQ(module.factory->createPlugin(module.factory, host.host(), "com.kadrun.other"), nullptr);
    // A copy of the working host with nothing but the version changed, so a refusal can come only
    // from the version. CLAP treats versions before 1.0 as incompatible.
    clap::Host old = *host.host();
    old.clapVersion = {0, 9, 0};
    EXPECT_EQ(module.factory->createPlugin(module.factory, &old, kId), nullptr);
}

TEST_F(ClapPlugin, TwelveStereoOutputsTheFirstMainAndOneNoteInput) {
    const auto& audio = extension<clap::PluginAudioPorts>(clap::kExtAudioPorts);
    ASSERT_TRUE(audio.count);
    EXPECT_EQ(audio.count(instance.plugin, true), 0u);
    ASSERT_EQ(audio.count(instance.plugin, false), static_cast<uint32_t>(kPorts));
    // Ids must equal the indexes, and names count from zero: port 11 is "Output 11".
    for (uint32_t i = 0; i < kPorts; ++i) {
        clap::AudioPortInfo info{};
        ASSERT_TRUE(audio.get(instance.plugin, i, false, &info));
        EXPECT_EQ(info.id, i);
        EXPECT_EQ(std::string(info.name), "Output " + std::to_string(i));
        // Masks out the main bit before comparing, so the other flags do not disturb it. Port 0
        // must have the bit and ports 1 to 11 must not.
        EXPECT_EQ(info.flags & clap::kAudioPortIsMain, i == 0 ? clap::kAudioPortIsMain : 0u);
        EXPECT_TRUE(info.flags & clap::kAudioPortSupports64Bits);
        EXPECT_EQ(info.channelCount, 2u);
        EXPECT_STREQ(info.portType, clap::kPortStereo);
        EXPECT_EQ(info.inPlacePair, clap::kInvalidId);
    }
    // Both ways to miss: index 12 is one past the last output, and there is no input at all, so
    // not even index 0 exists there.
    clap::AudioPortInfo none{};
    EXPECT_FALSE(audio.get(instance.plugin, kPorts, false, &none));
    EXPECT_FALSE(audio.get(instance.plugin, 0, true, &none));

    const auto& notes = extension<clap::PluginNotePorts>(clap::kExtNotePorts);
    ASSERT_TRUE(notes.count);
    EXPECT_EQ(notes.count(instance.plugin, false), 0u);
    ASSERT_EQ(notes.count(instance.plugin, true), 1u);
    clap::NotePortInfo note{};
    ASSERT_TRUE(notes.get(instance.plugin, 0, true, &note));
    EXPECT_EQ(note.supportedDialects, clap::kNoteDialectClap | clap::kNoteDialectMidi);
    EXPECT_STREQ(note.name, "MIDI Input");

    // CLAP lets a host ask for the latency only of an active plugin, so activation comes first.
    ASSERT_TRUE(instance.activate());
    const auto& latency = extension<clap::PluginLatency>(clap::kExtLatency);
    ASSERT_TRUE(latency.get);
    EXPECT_EQ(latency.get(instance.plugin), 0u);
}

TEST_F(ClapPlugin, TheVst3ModulesThirtySevenParametersSteppedButtonsAutomatable) {
    // The reference is read from a live VST3 instance instead of a table in the test, so a change
    // to the parameters that reaches only one of the two modules fails here.
    const auto vst3 = moduletests::newInstance();
    ASSERT_TRUE(vst3);
    const auto vst3Params = vst3->parameters();
    const auto& params = extension<clap::PluginParams>(clap::kExtParams);
    ASSERT_TRUE(params.count);
    ASSERT_EQ(params.count(instance.plugin), 37u);
    for (uint32_t i = 0; i < 37; ++i) {
        SCOPED_TRACE(i);
        clap::ParamInfo info{};
        ASSERT_TRUE(params.getInfo(instance.plugin, i, &info));
        const auto& reference = vst3Params.at(i);
        EXPECT_EQ(info.id, reference.id);
        EXPECT_EQ(std::string(info.name), reference.title);
        EXPECT_STREQ(info.module, "");
        EXPECT_EQ(info.minValue, 0.0);
        // Parameter 0 is a percentage in CLAP, the others run from 0 to 1, while VST3 defaults are
        // normalized. The default is therefore scaled by the maximum: a normalized 0.5 would have
        // to appear as 50 for parameter 0 and as 0.5 for any other.
        EXPECT_EQ(info.maxValue, i == 0 ? 100.0 : 1.0);
        EXPECT_DOUBLE_EQ(info.defaultValue, reference.defaultNormalizedValue * info.maxValue);
        EXPECT_TRUE(info.flags & clap::kParamIsAutomatable);
        EXPECT_EQ((info.flags & clap::kParamIsStepped) != 0, reference.stepCount > 0);
        // Starts outside every parameter's range, so a getValue that returns true without writing
        // is caught. getInfo takes an index and getValue an id; passing i to both relies on the
        // ids being 0 to 36 in order.
        double value = -1.0;
        ASSERT_TRUE(params.getValue(instance.plugin, i, &value));
        EXPECT_EQ(value, info.defaultValue);
    }
    clap::ParamInfo none{};
    double value = 0.0;
    EXPECT_FALSE(params.getInfo(instance.plugin, 37, &none));
    EXPECT_FALSE(params.getValue(instance.plugin, 37, &value));

    char text[64];
    ASSERT_TRUE(params.valueToText(instance.plugin, 0, 85.0, text, sizeof text));
    EXPECT_STREQ(text, "85.00 %");
    // "85.00 %" needs eight bytes with its terminator. With four the call must fail and not report
    // a shortened text as success.
    EXPECT_FALSE(params.valueToText(instance.plugin, 0, 85.0, text, 4)); // does not fit
    ASSERT_TRUE(params.valueToText(instance.plugin, 1, 1.0, text, sizeof text));
    EXPECT_STREQ(text, "1");
    ASSERT_TRUE(params.textToValue(instance.plugin, 0, "42.5 %", &value));
    EXPECT_EQ(value, 42.5);
    // A number above the range is accepted and clamped, 250 to 100, whereas text without a number
    // is refused below.
    ASSERT_TRUE(params.textToValue(instance.plugin, 0, "250", &value));
    EXPECT_EQ(value, 100.0);
    EXPECT_FALSE(params.textToValue(instance.plugin, 0, "loud", &value));
}

TEST_F(ClapPlugin, HostValuesInProcessAndInAFlush) {
    const auto& params = extension<clap::PluginParams>(clap::kExtParams);
    ASSERT_TRUE(params.flush);
    EventList events;
    // The arguments are time, id and value. Values are in the parameter's own range, so 12.5 means
    // 12.5 %, not a normalized 0.125.
    events.paramValue(0, 0, 12.5);
    events.paramValue(0, 7, 1.0);
    EventRecorder out;
    // Inactive: on the main thread.
    params.flush(instance.plugin, events.list(), out.list());
    double value = 0.0;
    ASSERT_TRUE(params.getValue(instance.plugin, 0, &value));
    EXPECT_EQ(value, 12.5);
    ASSERT_TRUE(params.getValue(instance.plugin, 7, &value));
    EXPECT_EQ(value, 1.0);
    // A host's value for a button runs no slot command: nothing for the host to store.
    EXPECT_EQ(host.dirtyMarks, 0);
    EXPECT_TRUE(out.events().empty());

    ASSERT_TRUE(instance.activate());
    EventList block;
    // Once the plugin is active, the value arrives with the block on the audio thread, yet
    // getValue on the main thread must return it as soon as process is done.
    block.paramValue(5, 0, 99.0);
    OutputBuffers outputs(kPorts, 2, 64, true);
    EXPECT_EQ(instance.process(outputs, &block), clap::kProcessContinue);
    ASSERT_TRUE(params.getValue(instance.plugin, 0, &value));
    EXPECT_EQ(value, 99.0);
}

TEST_F(ClapPlugin, SavesTheVst3ComponentsBytes) {
    // A new instance: 404 bytes, as the VST3 component's.
    EXPECT_EQ(instance.save(), vst3Saved(nullptr));
    // The first, a middle and the last slot. One path has a space and letters outside ASCII, which
    // must survive byte for byte; the files themselves are never created.
    const std::vector<uint8_t> state = host::testing::stateWithSlots(
        {{0, folder.file("kick.wav")}, {3, folder.file("Звук 音.wav")}, {11, folder.file("b")}});
    ASSERT_TRUE(instance.load(state, 7));
    EXPECT_EQ(instance.save(), state);
    // Compared with the VST3 module as well as with the input, so both formats must restore and
    // save this state alike.
    EXPECT_EQ(instance.save(), vst3Saved(&state));
    // Loading changes values behind the host's back, so the host must be told to read them again.
    EXPECT_GE(host.valueRescans, 1);

    // Saved by one, loaded by another.
    TestHost otherHost;
    Instance other(otherHost, clapModule(), kId);
    ASSERT_TRUE(other.plugin);
    ASSERT_TRUE(other.load(instance.save()));
    EXPECT_EQ(other.save(), state);
}

TEST_F(ClapPlugin, ShortDamagedAndForeignStatesAsTheVst3Reads) {
    const std::vector<uint8_t> good = host::testing::stateWithSlots({{0, "ab"}, {1, "cd"}});
    // The first n bytes of the good state; n must not exceed its size. The cuts below follow the
    // layout: 100 falls among the parameters, which occupy bytes 8 to 303, and 312 lies eight
    // bytes past them.
    const auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)); };
    std::vector<uint8_t> trailing = good;
    trailing.insert(trailing.end(), 16, 0x7F);
    std::vector<uint8_t> nonFinite = good;
    const double nan = std::nan("");
    // Offset 8 is where the parameters begin, so this replaces the value of parameter 0 and leaves
    // everything else intact.
    std::memcpy(nonFinite.data() + 8, &nan, sizeof nan);
    const struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"within the parameters", cut(100)},
        {"within the first path", cut(8 + 296 + 8)},
        {"without the flag", cut(good.size() - 4)},
        {"half the flag", cut(good.size() - 2)},
        {"foreign", std::vector<uint8_t>(1000, 0x41)},
        {"trailing bytes", trailing},
        {"a value that is no number", nonFinite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new host and instance, so what one damaged state leaves behind cannot
        // colour the next result.
        TestHost caseHost;
        Instance fresh(caseHost, clapModule(), kId);
        ASSERT_TRUE(fresh.plugin);
        bool vst3Restored = false;
        const std::vector<uint8_t> reference = vst3Saved(&c.bytes, &vst3Restored);
        // The test does not say which states are acceptable, only that both modules decide alike.
        // The saved bytes are compared too, since a state may be partly read before it turns out
        // to be short. Comparing bytes also works for the NaN, which as a double would not equal
        // itself.
        EXPECT_EQ(fresh.load(c.bytes, 13), vst3Restored);
        EXPECT_EQ(fresh.save(), reference);
    }
}

TEST_F(ClapPlugin, KeyNamesFollowTheSlotsFiles) {
    const auto& names = extension<clap::PluginNoteName>(clap::kExtNoteName);
    ASSERT_TRUE(names.count);
    EXPECT_EQ(names.count(instance.plugin), 0u);

    // Reads the whole list as pairs of key and name. Channel -1 is CLAP's wildcard for all
    // channels, and the index just past the end must be refused.
    const auto listed = [&] {
        std::vector<std::pair<int, std::string>> out;
        const uint32_t n = names.count(instance.plugin);
        for (uint32_t i = 0; i < n; ++i) {
            clap::NoteName name{};
            EXPECT_TRUE(names.get(instance.plugin, i, &name));
            EXPECT_EQ(name.channel, -1);
            out.emplace_back(name.key, name.name);
        }
        clap::NoteName none{};
        EXPECT_FALSE(names.get(instance.plugin, n, &none));
        return out;
    };
    // The files need not exist: the name is the path's, as the state keeps it.
    ASSERT_TRUE(instance.load(host::testing::stateWithSlots(
        {{0, folder.file("kick.wav")}, {3, folder.file("snare.final.flac")}, {11, folder.file(".hidden")}})));
    // Only slots with a file are listed, each at key 36 + slot: slot 3 gives 39. Just the last
    // extension is dropped, so "snare.final.flac" becomes "snare.final", and a leading dot starts
    // no extension, so ".hidden" stays whole.
    EXPECT_EQ(listed(), (std::vector<std::pair<int, std::string>>{{36, "kick"}, {39, "snare.final"}, {47, ".hidden"}}));
    // The count so far is kept as a base, because the checks below need the exact difference: one
    // notice for changed names, none for equal ones.
    const int changes = host.noteNameChanges;
    EXPECT_GE(changes, 1);

    // A state replaces all slots, so the three earlier names vanish and only key 41, slot 5, is
    // left.
    ASSERT_TRUE(instance.load(host::testing::stateWithSlots({{5, folder.file("Звук.wav")}})));
    EXPECT_EQ(listed(), (std::vector<std::pair<int, std::string>>{{41, "Звук"}}));
    EXPECT_EQ(host.noteNameChanges, changes + 1);

    // The same names again: the host is not bothered.
    ASSERT_TRUE(instance.load(host::testing::stateWithSlots({{5, folder.file("Звук.wav")}})));
    EXPECT_EQ(host.noteNameChanges, changes + 1);
}

namespace {
// One way to send a note. The loop in the test below calls send for each key, so all dialects face
// the same timing and the same expected output.
struct NoteCase {
    const char* name;
    std::function<void(EventList&, uint32_t time, int16_t key)> send;
};
} // namespace

TEST_F(ClapPlugin, NotesOfEitherDialectRestartTheirSlotAtTheirFrame) {
    constexpr int kFrames = 64;
    constexpr uint32_t kAt = 10;
    const moduletests::SlotFiles files = loadSlotFiles(kFrames);
    ASSERT_TRUE(instance.activate());
    // Every case expects the same samples at full level, so velocity must not scale the sound:
    // CLAP velocity 0 and MIDI velocity 1 play like the rest. The channel must not matter either.
    const NoteCase cases[] = {
        {"CLAP note", [](EventList& e, uint32_t t, int16_t key) { e.note(clap::kEventNoteOn, t, key); }},
        {"CLAP note, channel 9, velocity 0",
         [](EventList& e, uint32_t t, int16_t key) { e.note(clap::kEventNoteOn, t, key, 9, 0.0); }},
        {"MIDI", [](EventList& e, uint32_t t, int16_t key) { e.midi(t, 0x90, static_cast<uint8_t>(key), 100); }},
        {"MIDI, channel 16", [](EventList& e, uint32_t t, int16_t key) { e.midi(t, 0x9F, static_cast<uint8_t>(key), 1); }},
    };
    for (const NoteCase& c : cases) {
        for (const bool use64 : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (use64 ? ", 64-bit" : ", 32-bit"));
            EventList events;
            c.send(events, 0, 35); // below the slots: nothing
            for (int16_t slot = 0; slot < kPorts; ++slot)
                c.send(events, kAt, static_cast<int16_t>(36 + slot));
            c.send(events, kAt, 48); // above them: nothing
            // A keyboard's release as MIDI sends it, a note-on at velocity 0, restarts nothing.
            for (int16_t slot = 0; slot < kPorts; ++slot)
                events.midi(kAt + 20, 0x90, static_cast<uint8_t>(36 + slot), 0);
            // Filled with 0.5 beforehand, so the silence before and after the sample has to be
            // written as zeros and cannot be left over.
            OutputBuffers outputs(kPorts, 2, 128, use64, 0.5);
            ASSERT_EQ(instance.process(outputs, &events), clap::kProcessContinue);
            for (int port = 0; port < kPorts; ++port) {
                const host::testing::TestSample& sample = files.samples[static_cast<size_t>(port)];
                EXPECT_EQ(outputs.constantMask(port), 0u);
                for (int channel = 0; channel < 2; ++channel)
                    for (int frame = 0; frame < 128; ++frame) {
                        // Position within the sample: output frame 10 is sample frame 0, frame 73
                        // is sample frame 63, and from 74 on silence is expected. The sample ends
                        // within the block, so the next round starts silent without a reset.
                        const int played = frame - static_cast<int>(kAt);
                        double expected = played >= 0 && played < kFrames ? sample.at(played, channel) : 0.0;
                        // A 32-bit port can hold only the rounded value, so the expectation is
                        // rounded in the same way and the comparison stays exact.
                        if (!use64) expected = static_cast<float>(expected);
                        ASSERT_EQ(outputs.sample(port, channel, frame), expected)
                            << "port " << port << " channel " << channel << " frame " << frame;
                    }
            }
        }
    }
}

// Rendered in floats straight into 32-bit ports, or in doubles where a port is 64-bit: the same values
// either way, also across the pieces of a block longer than the activation's.
TEST_F(ClapPlugin, EverySampleSizeOfPortsHearsTheSameRender) {
    // A block of 150 frames with a limit of 64 splits into 64, 64 and 22 frames. The notes at
    // frame 70 are thus at frame 6 of the second piece and play on through the third, so event
    // times and sample positions must both carry across the pieces.
    constexpr uint32_t kMaxFrames = 64;
    constexpr int kBlock = 150;
    constexpr uint32_t kAt = 70; // in the second piece
    // As long as the block, so a note that starts at frame 70 is still sounding at the end and no
    // silent tail is expected.
    const moduletests::SlotFiles files = loadSlotFiles(kBlock);
    ASSERT_TRUE(instance.activate(48000.0, kMaxFrames));
    const struct {
        const char* name;
        std::function<bool(int port)> use64;
    } cases[] = {
        {"all 32-bit", [](int) { return false; }},
        {"all 64-bit", [](int) { return true; }},
        {"odd ports 64-bit", [](int port) { return port % 2 == 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> use64;
        for (int port = 0; port < kPorts; ++port)
            use64.push_back(c.use64(port));
        EventList events;
        for (int16_t slot = 0; slot < kPorts; ++slot)
            events.note(clap::kEventNoteOn, kAt, static_cast<int16_t>(36 + slot));
        OutputBuffers outputs(2, kBlock, use64, 0.5);
        ASSERT_EQ(instance.process(outputs, &events), clap::kProcessContinue);
        for (int port = 0; port < kPorts; ++port)
            for (int channel = 0; channel < 2; ++channel)
                for (int frame = 0; frame < kBlock; ++frame) {
                    const int played = frame - static_cast<int>(kAt);
                    double expected =
                        played >= 0 ? files.samples[static_cast<size_t>(port)].at(played, channel) : 0.0;
                    if (!use64[static_cast<size_t>(port)]) expected = static_cast<float>(expected);
                    ASSERT_EQ(outputs.sample(port, channel, frame), expected)
                        << "port " << port << " channel " << channel << " frame " << frame;
                }
        // Each note has played only 80 of its 150 frames, so without the reset its rest would
        // sound at the start of the next case. Reset belongs to the audio thread, hence the
        // detour.
        host.audio().run([&] { instance.plugin->reset(instance.plugin); }); // the next case starts silent
    }
}

TEST_F(ClapPlugin, OutputsTheHostSwitchedOffAreNeverWritten) {
    const moduletests::SlotFiles files = loadSlotFiles(32);
    const auto& activation = extension<clap::PluginAudioPortsActivation>(clap::kExtAudioPortsActivation);
    ASSERT_TRUE(activation.setActive);
    // The id of hosts from before the extension was final names the same table.
    EXPECT_EQ(instance.extension<clap::PluginAudioPortsActivation>(clap::kExtAudioPortsActivationDraft), &activation);
    EXPECT_FALSE(activation.canActivateWhileProcessing(instance.plugin));
    // The arguments are direction, port, on or off, and sample size. Only ports 0 and 5 stay on;
    // this happens before activation, while the switches may still change.
    for (uint32_t port = 0; port < kPorts; ++port)
        ASSERT_TRUE(activation.setActive(instance.plugin, false, port, port == 0 || port == 5, 64));
    EXPECT_FALSE(activation.setActive(instance.plugin, false, kPorts, false, 64));
    EXPECT_FALSE(activation.setActive(instance.plugin, true, 0, false, 64));
    ASSERT_TRUE(instance.activate());
    // Not while processing: the audio thread reads the switches.
    EXPECT_FALSE(activation.setActive(instance.plugin, false, 1, true, 64));

    // A value no sample has to produce, and one that a float holds exactly, so the check for
    // untouched buffers works in both sizes.
    constexpr double kUntouched = 12345.0;
    for (const bool use64 : {true, false}) {
        SCOPED_TRACE(use64 ? "64-bit" : "32-bit");
        EventList events;
        // All twelve slots are played, including those whose port is off, so there is something to
        // render that must not reach the host's buffers.
        for (int16_t slot = 0; slot < kPorts; ++slot)
            events.note(clap::kEventNoteOn, 0, static_cast<int16_t>(36 + slot));
        OutputBuffers outputs(kPorts, 2, 64, use64, kUntouched);
        ASSERT_EQ(instance.process(outputs, &events), clap::kProcessContinue);
        for (int port = 0; port < kPorts; ++port) {
            const bool on = port == 0 || port == 5;
            // A port that is off must have every bit of its constant mask set, although its
            // samples stay as the host left them.
            EXPECT_EQ(outputs.constantMask(port), on ? 0u : ~uint64_t{0}) << port;
            for (int frame = 0; frame < 64; ++frame) {
                // The files have 32 frames, so a port that is on plays them and then needs zeros
                // written for frames 32 to 63. A port that is off keeps the fill value throughout.
                double expected = !on ? kUntouched
                                      : frame < 32 ? files.samples[static_cast<size_t>(port)].at(frame, 1) : 0.0;
                if (!use64) expected = static_cast<float>(expected);
                ASSERT_EQ(outputs.sample(port, 1, frame), expected) << "port " << port << " frame " << frame;
            }
        }
    }
    // Switched on again while inactive, the output plays.
    instance.deactivate();
    ASSERT_TRUE(activation.setActive(instance.plugin, false, 3, true, 0));
    ASSERT_TRUE(instance.activate());
    EventList events;
    // Key 39 is slot 3, whose port was off in the blocks above.
    events.note(clap::kEventNoteOn, 0, 39);
    OutputBuffers outputs(kPorts, 2, 16, true, kUntouched);
    ASSERT_EQ(instance.process(outputs, &events), clap::kProcessContinue);
    EXPECT_EQ(outputs.sample(3, 0, 0), files.samples[3].at(0, 0));
}

TEST_F(ClapPlugin, AfterAResetOrAStopOnlyTheNextBlocksOwnNotesSound) {
    constexpr int kBlock = 32;
    // Four blocks long, so a note started in the first block is still sounding in the second
    // unless something ends it.
    const moduletests::SlotFiles files = loadSlotFiles(4 * kBlock);
    ASSERT_TRUE(instance.activate());
    // Plays a note in one block, runs the given step, then renders a block without events and
    // returns its first sample. The note restarts its slot, so what an earlier call left playing
    // does not matter.
    const auto sounding = [&](const std::function<void()>& between) {
        EventList note;
        note.note(clap::kEventNoteOn, 0, 36);
        OutputBuffers first(kPorts, 2, kBlock, true);
        instance.process(first, &note);
        between();
        OutputBuffers next(kPorts, 2, kBlock, true);
        instance.process(next);
        return next.sample(0, 0, 0);
    };
    // The control case: with nothing in between, the second block goes on at sample frame 32. It
    // shows that the zeros expected below come from the reset and the stop.
    EXPECT_EQ(sounding([] {}), files.samples[0].at(kBlock, 0));
    EXPECT_EQ(sounding([&] { host.audio().run([&] { instance.plugin->reset(instance.plugin); }); }), 0.0);
    EXPECT_EQ(sounding([&] {
                  instance.stop();
                  instance.start();
              }),
              0.0);
}

#ifndef _WIN32
TEST_F(ClapPlugin, TheAudioThreadNeverTouchesTheHeap) {
    loadSlotFiles(2000);
    const auto& params = extension<clap::PluginParams>(clap::kExtParams);
    ASSERT_TRUE(instance.activate(48000.0, 256));
    EventList events;
    // Room is reserved here and in the recorder before counting starts, so the test's own lists
    // need not grow while allocations are counted.
    events.reserve(64);
    EventRecorder out(64);
    int heapOperations = 0;
    // Wraps the call made on the audio thread, so the count covers that call and not the buffers
    // and events the test builds around it.
    const Instance::Wrap counted = [&](const std::function<void()>& call) {
        const CountedAllocations counting;
        call();
        heapOperations += counting.count();
    };
    for (int block = 0; block < 40; ++block) {
        events.clear();
        // The notes wander over the slots, two different ones per block, restarting some that
        // still sound. Event times stay in order: at most 6, then 20, 30 and 40.
        events.note(clap::kEventNoteOn, static_cast<uint32_t>(block % 7), static_cast<int16_t>(36 + block % 12));
        events.midi(20, 0x90, static_cast<uint8_t>(36 + (block + 5) % 12), 64);
        events.midi(30, 0xB0, 7, 100);
        events.paramValue(40, 0, block);
        // Longer than the host announced: rendered in pieces.
        OutputBuffers outputs(kPorts, 2, block == 20 ? 1000 : 256, block % 2 == 0);
        instance.process(outputs, &events, &out, counted);
    }
    host.audio().run([&] {
        const CountedAllocations counting;
        // The list still holds the events of the last block. The plugin is active, so flush
        // belongs to the audio thread here, unlike the inactive flush on the main thread.
        params.flush(instance.plugin, events.list(), out.list());
        instance.plugin->reset(instance.plugin);
        heapOperations += counting.count();
    });
    EXPECT_EQ(heapOperations, 0);
}
#endif

#ifndef NDEBUG
TEST_F(ClapPlugin, DebugBuildsStopACallOnTheWrongThread) {
    // The host has an audio thread, and forking a process with several threads is risky. This
    // style runs the test program anew for each death test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The two calls are mirror images: activate belongs to the main thread and is made on the
    // audio thread, startProcessing the other way round. The message must name the call, so a
    // crash for another reason does not pass.
    EXPECT_DEATH(host.audio().run([&] { instance.plugin->activate(instance.plugin, 48000.0, 1, 64); }),
                 "activate called outside the main thread");
    EXPECT_DEATH(instance.plugin->startProcessing(instance.plugin), "start_processing called outside the audio thread");
}
#endif
