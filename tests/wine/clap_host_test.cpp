// The CLAP module driven by our host beside the VST3 module of the same build: the same MIDI renders the
// same samples on every output in both note dialects and both precisions, also through the host program;
// outputs that are switched off are never written; the host program shows the same editor; every call of
// the plug-in into the host is made on its thread; and a state saved by either format restores the same
// slots in the other.
#include "MidiRenderer.h"
#include "StateBuilder.h"
#include "clap/AudioThread.h"
#include "clap/ClapBlockProcessor.h"
#include "clap/ClapInstance.h"
#include "clap/ClapRenderer.h"
#include "clap/NoteName.h"
#include "module_tests.h"
#include "testing/ChildProcess.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using namespace moduletests;
using host::testing::TemporaryFolder;

namespace {

constexpr double kRate = 44100.0;
constexpr int kSampleFrames = 150;

const host::ClapModule& sharedClapModule() {
    static std::string error;
    static const std::unique_ptr<host::ClapModule> module =
        host::ClapModule::load(host::testing::clapModulePath(), error);
    if (!module) {
        std::fprintf(stderr, "%s: %s\n", host::testing::clapModulePath().c_str(), error.c_str());
        std::abort();
    }
    return *module;
}

std::unique_ptr<host::ClapInstance> newClapInstance(host::ClapHost& clapHost) {
    const host::ClapModule& module = sharedClapModule();
    std::string error;
    auto instance = host::ClapInstance::create(module, *module.descriptors().at(0), clapHost, error);
    EXPECT_TRUE(instance) << error;
    return instance;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

host::MidiFileEvent at(int64_t frame, uint8_t status, uint8_t data1, uint8_t data2) {
    return {static_cast<double>(frame) / kRate, status, data1, data2};
}

// Every slot struck on its own channel at frames that fall inside blocks and on their edges, slot 0 again
// while it still sounds, a velocity-0 note-on and note-offs (nothing), a controller and notes outside the
// slots (ignored).
host::MidiSequence pattern() {
    host::MidiSequence sequence;
    for (int slot = 0; slot < kSlots; ++slot)
        sequence.events.push_back(at(3 + 37 * slot, static_cast<uint8_t>(0x90 | slot), 36 + slot, 100));
    for (const host::MidiFileEvent& e :
         {at(100, 0x90, 36, 1), at(128, 0x80, 37, 0), at(129, 0x91, 38, 0), at(200, 0xB0, 7, 10),
          at(250, 0x90, 35, 127), at(251, 0x90, 48, 127)})
        sequence.events.push_back(e);
    std::stable_sort(sequence.events.begin(), sequence.events.end(),
                     [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
    sequence.endSeconds = 1000 / kRate;
    return sequence;
}

class ClapHostTest : public ::testing::Test {
  protected:
    void SetUp() override { files_ = writeSlotFiles(folder_, kSampleFrames); }

    host::RenderOptions options(const std::string& out, int32 sampleSize, int block) const {
        host::RenderOptions o;
        o.setup.sampleRate = kRate;
        o.setup.blockSize = block;
        o.setup.symbolicSampleSize = sampleSize;
        o.outputFolder = folder_.makeFolder(out);
        return o;
    }

    host::RenderResult renderVst3(const host::RenderOptions& o) {
        auto instance = newInstance();
        EXPECT_TRUE(instance && instance->restoreState(files_.state));
        return instance ? host::renderMidi(*instance, pattern(), o) : host::RenderResult{};
    }

    host::RenderResult renderClap(const host::RenderOptions& o, host::NoteDialect dialect,
                                  host::ClapHost& clapHost) {
        auto instance = newClapInstance(clapHost);
        EXPECT_TRUE(instance && instance->loadState(files_.state));
        return instance ? host::renderClap(*instance, pattern(), o, dialect) : host::RenderResult{};
    }

    static void expectSameFiles(const host::RenderResult& vst3, const host::RenderResult& clap) {
        ASSERT_TRUE(vst3.ok) << vst3.error;
        ASSERT_TRUE(clap.ok) << clap.error;
        ASSERT_EQ(clap.buses.size(), vst3.buses.size());
        for (size_t bus = 0; bus < vst3.buses.size(); ++bus) {
            EXPECT_EQ(clap.buses[bus].name, vst3.buses[bus].name);
            EXPECT_GT(vst3.buses[bus].peak, 0.0) << vst3.buses[bus].name << " plays its slot";
            EXPECT_TRUE(bytesOf(clap.buses[bus].file) == bytesOf(vst3.buses[bus].file))
                << vst3.buses[bus].name;
        }
    }

    TemporaryFolder folder_;
    SlotFiles files_;
};

} // namespace

TEST_F(ClapHostTest, EveryOutputRendersBitForBitAsTheVst3InBothDialectsAndPrecisions) {
    const struct {
        host::NoteDialect dialect;
        int32 sampleSize;
        int block;
    } cases[] = {
        {host::NoteDialect::Clap, kSample32, 64},
        {host::NoteDialect::Midi, kSample32, 100},
        {host::NoteDialect::Clap, kSample64, 37},
        {host::NoteDialect::Midi, kSample64, 512},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("dialect " + std::string(c.dialect == host::NoteDialect::Clap ? "CLAP" : "MIDI") + ", " +
                     std::to_string(c.sampleSize == kSample32 ? 32 : 64) + "-bit, blocks of " +
                     std::to_string(c.block));
        const std::string name = std::to_string(run++);
        host::ClapHost clapHost("Test Host");
        const host::RenderResult vst3 = renderVst3(options("vst3-" + name, c.sampleSize, c.block));
        const host::RenderResult clap =
            renderClap(options("clap-" + name, c.sampleSize, c.block), c.dialect, clapHost);
        ASSERT_EQ(vst3.buses.size(), 12u);
        expectSameFiles(vst3, clap);
        EXPECT_EQ(clapHost.threadViolations(), std::vector<std::string>{});
    }
}

TEST_F(ClapHostTest, OnlyTheOutputsAskedForAreRenderedAndSwitchedOffOnesAreNeverWritten) {
    host::RenderOptions vst3Options = options("vst3", kSample32, 64),
                        clapOptions = options("clap", kSample32, 64);
    vst3Options.outputs = clapOptions.outputs = {0, 5, 11};
    host::ClapHost clapHost("Test Host");
    const host::RenderResult vst3 = renderVst3(vst3Options);
    const host::RenderResult clap = renderClap(clapOptions, host::NoteDialect::Preferred, clapHost);
    ASSERT_EQ(vst3.buses.size(), 3u);
    expectSameFiles(vst3, clap);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(std::filesystem::u8path(clapOptions.outputFolder)),
                      std::filesystem::directory_iterator()),
        3);

    // Block by block: the buffers of a port switched off keep what the host left in them, in both
    // precisions, while its slot is struck.
    for (const int32 sampleSize : {kSample32, kSample64}) {
        SCOPED_TRACE(sampleSize == kSample32 ? "32-bit" : "64-bit");
        host::ClapHost blockHost("Test Host");
        auto instance = newClapInstance(blockHost);
        ASSERT_TRUE(instance && instance->loadState(files_.state));
        ASSERT_TRUE(instance->setOutputActive(1, false, sampleSize == kSample32 ? 32 : 64));
        host::ProcessingSetup setup;
        setup.blockSize = 64;
        setup.symbolicSampleSize = sampleSize;
        ASSERT_TRUE(instance->activate(kRate, 1, 64));
        host::ClapBlockProcessor block(*instance, setup);
        block.setFill(1, -7.0);
        {
            host::AudioThread audio(blockHost);
            const clap::Plugin* plugin = instance->plugin();
            bool started = false;
            audio.run([&] { started = plugin->startProcessing(plugin); });
            ASSERT_TRUE(started);
            ASSERT_TRUE(block.addNote(clap::kEventNoteOn, 0, 0, 36, 1.0));
            ASSERT_TRUE(block.addNote(clap::kEventNoteOn, 0, 0, 37, 1.0));
            int32_t status = clap::kProcessError;
            audio.run([&] { status = block.process(64); });
            EXPECT_NE(status, clap::kProcessError);
            audio.run([&] { plugin->stopProcessing(plugin); });
        }
        for (int f = 0; f < 64; ++f) {
            for (int c = 0; c < 2; ++c) {
                ASSERT_EQ(block.output(1, c, f), -7.0) << "frame " << f;
                const double value = files_.samples[0].at(f, c);
                ASSERT_EQ(block.output(0, c, f), sampleSize == kSample32 ? static_cast<float>(value) : value);
            }
        }
        EXPECT_EQ(blockHost.threadViolations(), std::vector<std::string>{});
    }
}

TEST_F(ClapHostTest, TheHostProgramRendersTheSameTwelveFilesForBothFormats) {
    const std::string midi = folder_.file("notes.mid");
    ASSERT_TRUE(host::testing::writeSingleNoteMidiFile(midi, 41));
    std::vector<std::string> slots;
    for (int slot = 0; slot < kSlots; ++slot) {
        slots.push_back("--slot");
        slots.push_back(std::to_string(slot) + "=" + folder_.file("slot-" + std::to_string(slot) + ".wav"));
    }
    const auto render = [&](const std::string& module, const std::string& out) {
        std::vector<std::string> arguments = {"render", module, midi, folder_.makeFolder(out), "--quiet"};
        arguments.insert(arguments.end(), slots.begin(), slots.end());
        const host::testing::ChildResult result =
            host::testing::runChildProcess(host::testing::hostProgramPath(), arguments);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(result.output.find("thread check"), std::string::npos) << result.output;
    };
    render(host::testing::pluginModulePath(), "vst3");
    render(host::testing::clapModulePath(), "clap");
    for (int bus = 0; bus < kSlots; ++bus) {
        const std::string name = "Output-" + std::to_string(bus) + ".wav";
        const std::string vst3 = bytesOf(folder_.path() + "/vst3/" + name);
        EXPECT_GT(vst3.size(), 44u) << name;
        EXPECT_TRUE(bytesOf(folder_.path() + "/clap/" + name) == vst3) << name;
    }
}

#ifdef _WIN32
// Linux: tests/linux/clap_editor_test.sh, under a display of its own.
TEST_F(ClapHostTest, TheHostProgramShowsTheClapEditorAsTheVst3Editor) {
    for (const std::string& module : {host::testing::pluginModulePath(), host::testing::clapModulePath()}) {
        SCOPED_TRACE(module);
        const host::testing::ChildResult result = host::testing::runChildProcess(
            host::testing::hostProgramPath(),
            {"screenshot", module,
             folder_.file(module == host::testing::clapModulePath() ? "clap.png" : "vst3.png"), "--slot",
             "0=" + folder_.file("slot-0.wav")});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("saved 1024x384"), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("thread check"), std::string::npos) << result.output;
    }
    const std::string vst3 = bytesOf(folder_.file("vst3.png"));
    EXPECT_FALSE(vst3.empty());
    EXPECT_TRUE(bytesOf(folder_.file("clap.png")) == vst3) << "the CLAP editor draws otherwise";
}
#endif

TEST_F(ClapHostTest, NoCallOfThePluginLandsOnTheWrongThreadAndTheCheckSeesOneThatDoes) {
    host::ClapHost clapHost("Test Host");
    {
        auto instance = newClapInstance(clapHost);
        ASSERT_TRUE(instance);
        // Slots filled while the instance plays: the note names change, the host hears of it on its main
        // thread.
        ASSERT_TRUE(instance->activate(kRate, 1, 64));
        host::ClapBlockProcessor block(*instance, host::ProcessingSetup{kRate, 64, kSample32});
        host::AudioThread audio(clapHost);
        const clap::Plugin* plugin = instance->plugin();
        audio.run([&] { plugin->startProcessing(plugin); });
        ASSERT_TRUE(instance->loadState(files_.state));
        // The host plays on, running the main-thread callbacks the plug-in asks for between blocks, until
        // it is told (or gives up after ten seconds).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int i = 0; clapHost.noteNameChanges() == 0 && std::chrono::steady_clock::now() < deadline; ++i) {
            block.addNote(clap::kEventNoteOn, 0, 0, static_cast<int16_t>(36 + i % kSlots), 1.0);
            audio.run([&] { block.process(64); });
        }
        EXPECT_GT(clapHost.noteNameChanges(), 0) << "the host is told the slots' names changed";
        // What it reads then names the slots' files.
        for (const clap::NoteName& name : instance->noteNames()) {
            if (name.key >= 36 && name.key < 36 + kSlots) {
                EXPECT_NE(std::string(name.name).find("slot-" + std::to_string(name.key - 36)),
                          std::string::npos)
                    << name.name;
            }
        }
        std::vector<uint8_t> saved;
        EXPECT_TRUE(instance->saveState(saved));
        audio.run([&] { plugin->stopProcessing(plugin); });
        instance->deactivate();
        clapHost.runMainThreadWork();
    }
    EXPECT_EQ(clapHost.threadViolations(), std::vector<std::string>{});

    // The check itself: a host call the plug-in may make only on the main thread, made from another.
    const auto* noteName = static_cast<const clap::HostNoteName*>(
        clapHost.host()->getExtension(clapHost.host(), clap::kExtNoteName));
    ASSERT_TRUE(noteName);
    std::thread([&] { noteName->changed(clapHost.host()); }).join();
    EXPECT_EQ(clapHost.threadViolations(), std::vector<std::string>{"note_name.changed off the main thread"});
}

TEST_F(ClapHostTest, AStateSavedByEitherFormatRestoresTheSameSlotsInTheOther) {
    auto vst3 = newInstance();
    ASSERT_TRUE(vst3 && vst3->restoreState(files_.state));
    std::vector<uint8_t> savedByVst3;
    ASSERT_TRUE(vst3->saveState(savedByVst3));

    host::ClapHost clapHost("Test Host");
    auto clap = newClapInstance(clapHost);
    ASSERT_TRUE(clap && clap->loadState(savedByVst3));
    std::vector<uint8_t> savedByClap;
    ASSERT_TRUE(clap->saveState(savedByClap));

    auto vst3Again = newInstance();
    ASSERT_TRUE(vst3Again && vst3Again->restoreState(savedByClap));
    std::vector<uint8_t> savedAgain;
    ASSERT_TRUE(vst3Again->saveState(savedAgain));

    host::PluginState expected, fromClap, fromVst3Again;
    ASSERT_TRUE(host::parseState(files_.state, expected));
    ASSERT_TRUE(host::parseState(savedByClap, fromClap));
    ASSERT_TRUE(host::parseState(savedAgain, fromVst3Again));
    EXPECT_EQ(fromClap.slotPaths, expected.slotPaths);
    EXPECT_EQ(fromClap.parameters, expected.parameters);
    EXPECT_EQ(fromVst3Again.slotPaths, expected.slotPaths);
    EXPECT_EQ(savedByClap, savedByVst3) << "the same bytes in either format";
    EXPECT_EQ(savedAgain, savedByVst3);
    EXPECT_EQ(clapHost.threadViolations(), std::vector<std::string>{});
}
