// Notes played through the real module: sample-accurate, bit-exact output on every bus, and the ways
// hosts drive the processing calls.
#include "BlockProcessor.h"
#include "MidiRenderer.h"
#include "PluginInstance.h"
#include "module_tests.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include "platform/NativePath.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace moduletests;

namespace {

constexpr int kBlock = 64;
constexpr int kNoteOffset = 10;
constexpr int kSampleFrames = 100;

BlockProcessorOptions options(int32 sampleSize) {
    BlockProcessorOptions o;
    o.blockSize = kBlock;
    o.symbolicSampleSize = sampleSize;
    return o;
}

// Twelve different samples, one per slot, in a folder that lives as long as the fixture.
class PluginRender : public ::testing::Test {
  protected:
    void SetUp() override { files_ = writeSlotFiles(folder_, kSampleFrames); }

    // Restores the slot state (before the processing set-up, which loads the files) and prepares the
    // processing up to the first process call.
    std::unique_ptr<PluginInstance> preparedInstance(const BlockProcessorOptions& options) {
        auto instance = newInstance();
        if (!instance) return nullptr;
        EXPECT_TRUE(instance->restoreState(files_.state));
        EXPECT_TRUE(
            instance->setupProcessing(options.sampleRate, options.blockSize, options.symbolicSampleSize));
        return instance;
    }

    // Expected output value of a bus at a frame of the block given the note's frame, as the precision
    // delivers it.
    double expected(int slot, int64_t frame, int channel, int64_t noteFrame, int32 sampleSize) const {
        const int64_t fileFrame = frame - noteFrame;
        const TestSample& sample = files_.samples[static_cast<size_t>(slot)];
        if (fileFrame < 0 || fileFrame >= sample.frames()) return 0.0;
        const double value = sample.at(fileFrame, channel);
        return sampleSize == kSample32 ? static_cast<double>(static_cast<float>(value)) : value;
    }

    // Compares one block of bus `bus` (block starting at blockStart) with slot `slot` noted at noteFrame.
    void expectBus(const BlockProcessor& block, int bus, int slot, int64_t blockStart, int64_t noteFrame,
                   int32 sampleSize, int frames = kBlock) const {
        for (int f = 0; f < frames; ++f) {
            for (int c = 0; c < 2; ++c) {
                ASSERT_EQ(block.output(bus, c, f), expected(slot, blockStart + f, c, noteFrame, sampleSize))
                    << "bus " << bus << " frame " << blockStart + f << " channel " << c;
            }
        }
    }

    // Starts a prepared instance, plays slot 0 from frame 0 and checks the first block of bus 0.
    void expectSlotZeroPlays(PluginInstance& instance, int32 sampleSize) const {
        BlockProcessor block(instance, options(sampleSize));
        ASSERT_TRUE(instance.start());
        Event e = host::makeNoteOn(0, 0, 36, 1.0f);
        block.events().addEvent(e);
        ASSERT_EQ(block.process(kBlock), kResultOk);
        expectBus(block, 0, 0, 0, 0, sampleSize);
    }

    host::testing::TemporaryFolder folder_;
    SlotFiles files_;
};

// Writes `sample` where only the system's own form of the path reaches: on Windows a path of over 260
// characters (the long form), on Linux a name that is no UTF-8 ("\xC0\xAF" was once read as '/').
std::string writeAtAnUnusualPath(const host::testing::TemporaryFolder& folder, const TestSample& sample) {
#ifdef _WIN32
    const auto native = [](const std::string& path) {
        return platform::toNativePath(platform::fromUtf8(path));
    };
    const std::string written = folder.file("written.wav");
    EXPECT_TRUE(host::testing::writeTestSample(written, sample));
    std::string path = folder.path();
    for (int depth = 0; depth < 9; ++depth) {
        path += "\\a folder name of thirty chars";
        EXPECT_TRUE(CreateDirectoryW(native(path).c_str(), nullptr)) << path;
    }
    path += "\\sample.wav";
    EXPECT_GT(path.size(), 260u);
    EXPECT_TRUE(MoveFileW(native(written).c_str(), native(path).c_str())) << path;
    return path;
#else
    const std::string path = folder.file("sample-\xFF\xC0\xAF.wav");
    EXPECT_TRUE(host::testing::writeTestSample(path, sample));
    return path;
#endif
}

} // namespace

TEST_F(PluginRender, AFileAtAPathOnlyTheSystemsOwnFormReachesPlays) {
    const std::string path = writeAtAnUnusualPath(folder_, files_.samples[0]);
    const std::vector<uint8_t> state = host::testing::stateWithSlots({{0, path}});
    auto instance = newInstance();
    ASSERT_TRUE(instance);
    ASSERT_TRUE(instance->restoreState(state));
    ASSERT_TRUE(instance->setupProcessing(44100.0, kBlock, kSample64));
    expectSlotZeroPlays(*instance, kSample64);
    std::vector<uint8_t> saved;
    ASSERT_TRUE(instance->saveState(saved));
    EXPECT_EQ(saved, state) << "the path is saved as it was given";
}

TEST_F(PluginRender, NoteAtOffsetTenIsBitExactOnEveryBusInBothPrecisions) {
    for (const int32 sampleSize : {kSample64, kSample32}) {
        SCOPED_TRACE(sampleSize == kSample32 ? "32-bit" : "64-bit");
        auto instance = preparedInstance(options(sampleSize));
        ASSERT_TRUE(instance);
        BlockProcessor block(*instance, options(sampleSize));
        for (int bus = 1; bus < kSlots; ++bus)
            ASSERT_TRUE(block.activateBus(kOutput, bus, true));
        ASSERT_TRUE(instance->start());

        for (int slot = 0; slot < kSlots; ++slot) {
            Event e = host::makeNoteOn(kNoteOffset, slot % 16, 36 + slot, 0.8f);
            block.events().addEvent(e);
        }
        ASSERT_EQ(block.process(kBlock), kResultOk);
        // File frames 0..53 at frames 10..63, silence before.
        for (int bus = 0; bus < kSlots; ++bus)
            expectBus(block, bus, bus, 0, kNoteOffset, sampleSize);
        // The rest of the file in the next block, then silence.
        ASSERT_EQ(block.process(kBlock), kResultOk);
        for (int bus = 0; bus < kSlots; ++bus)
            expectBus(block, bus, bus, kBlock, kNoteOffset, sampleSize);
    }
}

TEST_F(PluginRender, OnlyTheMainBusActivated) {
    for (const int32 sampleSize : {kSample64, kSample32}) {
        SCOPED_TRACE(sampleSize == kSample32 ? "32-bit" : "64-bit");
        BlockProcessorOptions o = options(sampleSize);
        o.inactiveOutputFill = -7.0;
        auto instance = preparedInstance(o);
        ASSERT_TRUE(instance);
        BlockProcessor block(*instance, o);
        ASSERT_TRUE(instance->start());
        for (int note : {36, 37}) {
            Event e = host::makeNoteOn(0, 0, note, 1.0f);
            block.events().addEvent(e);
        }
        ASSERT_EQ(block.process(kBlock), kResultOk);
        expectBus(block, 0, 0, 0, 0, sampleSize);
        // Slot 1 plays into the framework's own buffers: the host's buffers of the inactive bus, which a
        // host may share with other work, stay as it left them.
        for (int f = 0; f < kBlock; ++f)
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ(block.output(1, c, f), -7.0) << f;
    }
}

TEST_F(PluginRender, ZeroFramesAndNullBuffersForInactiveBuses) {
    BlockProcessorOptions o = options(kSample64);
    o.nullBuffersForInactiveBuses = true;
    auto instance = preparedInstance(o);
    ASSERT_TRUE(instance);
    BlockProcessor block(*instance, o);
    ASSERT_TRUE(instance->start());
    // A block of 0 frames consumes nothing: the note keeps its offset into the next block.
    Event e = host::makeNoteOn(kNoteOffset, 0, 36, 1.0f);
    block.events().addEvent(e);
    ASSERT_EQ(block.process(0), kResultOk);
    ASSERT_EQ(block.process(kBlock), kResultOk);
    expectBus(block, 0, 0, 0, kNoteOffset, kSample64);
}

TEST_F(PluginRender, SetActiveTwiceAndReleaseWithoutDeactivating) {
    {
        auto instance = preparedInstance(options(kSample32));
        ASSERT_TRUE(instance);
        BlockProcessor block(*instance, options(kSample32));
        ASSERT_EQ(instance->component()->setActive(true), kResultOk);
        ASSERT_EQ(instance->component()->setActive(true), kResultOk);
        ASSERT_EQ(instance->processor()->setProcessing(true), kResultOk);
        Event e = host::makeNoteOn(kNoteOffset, 0, 36, 1.0f);
        block.events().addEvent(e);
        ASSERT_EQ(block.process(kBlock), kResultOk);
        expectBus(block, 0, 0, 0, kNoteOffset, kSample32);
        // Leaving scope terminates and releases while still active and processing.
    }
    // The module is still in good health.
    auto next = preparedInstance(options(kSample32));
    ASSERT_TRUE(next);
    expectSlotZeroPlays(*next, kSample32);
}

TEST_F(PluginRender, StateRestoredSeveralTimesKeepsTheLast) {
    auto instance = newInstance();
    ASSERT_TRUE(instance);
    const std::vector<uint8_t> otherState =
        host::testing::stateWithSlots({{0, folder_.file("slot-5.wav")}, {3, folder_.file("slot-3.wav")}});
    const std::vector<uint8_t>* order[] = {&files_.state, &otherState, &files_.state, &otherState,
                                           &files_.state};
    for (const std::vector<uint8_t>* bytes : order) {
        ASSERT_TRUE(instance->restoreState(*bytes));
    }
    std::vector<uint8_t> saved;
    ASSERT_TRUE(instance->saveState(saved));
    EXPECT_EQ(saved, files_.state);

    ASSERT_TRUE(instance->setupProcessing(44100.0, kBlock, kSample64));
    expectSlotZeroPlays(*instance, kSample64);
}

TEST_F(PluginRender, InstancesCreatedOnTwoThreadsAtOnce) {
    constexpr int kPerThread = 6;
    // Each thread records how many of its instances played their note bit-exactly.
    int played[2] = {0, 0};
    auto work = [&](int thread) {
        for (int i = 0; i < kPerThread; ++i) {
            auto instance = newInstance();
            if (!instance || !instance->restoreState(files_.state) ||
                !instance->setupProcessing(44100.0, kBlock, kSample64))
                continue;
            BlockProcessor block(*instance, options(kSample64));
            if (!instance->start()) continue;
            Event e = host::makeNoteOn(0, 0, 36, 1.0f);
            block.events().addEvent(e);
            if (block.process(kBlock) != kResultOk) continue;
            bool exact = true;
            for (int f = 0; f < kBlock; ++f)
                exact = exact && block.output(0, 1, f) == expected(0, f, 1, 0, kSample64);
            played[thread] += exact ? 1 : 0;
        }
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    first.join();
    second.join();
    EXPECT_EQ(played[0], kPerThread);
    EXPECT_EQ(played[1], kPerThread);
}

TEST_F(PluginRender, MidiFileRenderedToOneFilePerBus) {
    const std::string midi = folder_.file("note.mid");
    ASSERT_TRUE(host::testing::writeSingleNoteMidiFile(midi, 38));
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(std::filesystem::u8path(midi), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const host::MidiReadResult read = host::readMidiFile(bytes);
    ASSERT_TRUE(read.ok) << read.error;

    auto instance = newInstance();
    ASSERT_TRUE(instance);
    ASSERT_TRUE(instance->restoreState(files_.state));
    host::RenderOptions renderOptions;
    renderOptions.outputFolder = folder_.makeFolder("out");
    const host::RenderResult result = host::renderMidi(*instance, read.sequence, renderOptions);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.buses.size(), 12u);
    for (size_t bus = 0; bus < result.buses.size(); ++bus) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(result.buses[bus].file))) << bus;
        // Slot 2's sample peaks below 0.8; every other bus is silent.
        if (bus == 2) {
            EXPECT_GT(result.buses[bus].peak, 0.5);
        } else {
            EXPECT_EQ(result.buses[bus].peak, 0.0) << bus;
        }
    }
}
