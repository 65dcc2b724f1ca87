// When files load, through the real module: an offline bounce has every file in its first block, a
// reset hears edits on disk without reading unchanged files again, MIDI sent while bypassed never
// sounds later, and a read that hangs holds up only its own slot, neither the release of its instance
// nor the unloading of the module. Built natively (Tessivar.so) and for Windows (Tessivar.vst3 under Wine).
#include "BlockProcessor.h"
#include "PluginInstance.h"
#include "module_tests.h"
#include "testing/PluginTestSupport.h"
#include "vst3/SlotStatus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace moduletests;

namespace {

constexpr int kBlock = 256;
constexpr ParamID kBypassId = 65536;

BlockProcessorOptions offlineOptions() {
    BlockProcessorOptions o;
    o.blockSize = kBlock;
    o.symbolicSampleSize = kSample64;
    o.processMode = kOffline;
    return o;
}

class PluginLoading : public ::testing::Test {
  protected:
    // Files of a few seconds each, so that loading them takes a while.
    void writeFiles(int frames) { files_ = writeSlotFiles(folder_, frames); }

    // Restored, set up and started, with every bus active.
    std::unique_ptr<BlockProcessor> started(PluginInstance& instance) {
        EXPECT_TRUE(instance.restoreState(files_.state));
        const BlockProcessorOptions o = offlineOptions();
        EXPECT_TRUE(instance.setupProcessing(o.sampleRate, o.blockSize, o.symbolicSampleSize, o.processMode));
        auto block = std::make_unique<BlockProcessor>(instance, o);
        for (int bus = 1; bus < kSlots; ++bus)
            EXPECT_TRUE(block->activateBus(kOutput, bus, true));
        EXPECT_TRUE(instance.start());
        return block;
    }

    static void noteOn(BlockProcessor& block, int slot, int offset = 0) {
        Event e = host::makeNoteOn(offset, 0, 36 + slot, 1.0f);
        block.events().addEvent(e);
    }

    host::testing::TemporaryFolder folder_;
    SlotFiles files_;
};

// A path whose reading hangs until let go, as on a stalled share. Linux: a pipe with no writer (its open
// waits). Windows: a named pipe whose server never writes (the first read waits); a few instances, for
// whatever opens it before the read.
class HangingFile {
  public:
    explicit HangingFile([[maybe_unused]] const host::testing::TemporaryFolder& folder) {
#ifdef _WIN32
        path_ = "\\\\.\\pipe\\tessivar-hanging-" + std::to_string(GetCurrentProcessId());
        for (HANDLE& pipe : pipes_)
            pipe = CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 4, 0, 0, 0,
                                    nullptr);
#else
        path_ = folder.file("hanging.wav");
        mkfifo(path_.c_str(), 0600);
#endif
    }
    ~HangingFile() { letGo(); }
    const std::string& path() const { return path_; }
    // The hanging read returns (it finds no sound).
    void letGo() {
#ifdef _WIN32
        for (HANDLE& pipe : pipes_)
            if (pipe != INVALID_HANDLE_VALUE) {
                CloseHandle(pipe);
                pipe = INVALID_HANDLE_VALUE;
            }
#else
        const int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
#endif
    }

  private:
    std::string path_;
#ifdef _WIN32
    HANDLE pipes_[4];
#endif
};

// Whether the module at `path` is in the process's memory.
bool moduleLoaded(const std::string& path) {
#ifdef _WIN32
    return GetModuleHandleW(std::filesystem::u8path(path).wstring().c_str()) != nullptr;
#else
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
#endif
}

} // namespace

TEST_F(PluginLoading, AnOfflineBounceHasEveryFileFromItsFirstFrame) {
    writeFiles(5 * 44100);
    auto instance = newInstance();
    ASSERT_TRUE(instance);
    auto block = started(*instance);
    for (int slot = 0; slot < kSlots; ++slot)
        noteOn(*block, slot);
    ASSERT_EQ(block->process(kBlock), kResultOk);
    for (int slot = 0; slot < kSlots; ++slot)
        for (int f = 0; f < kBlock; ++f)
            ASSERT_EQ(block->output(slot, 1, f), files_.samples[static_cast<size_t>(slot)].at(f, 1))
                << "slot " << slot << " frame " << f;
}

TEST_F(PluginLoading, AResetHearsEditsAndKeepsUnchangedFiles) {
    writeFiles(1000);
    auto instance = newInstance();
    ASSERT_TRUE(instance);
    auto block = started(*instance);

    // Slot 1's file is edited on disk; slot 0's stays as it is.
    const TestSample edited = host::testing::makeTestSample(99, 1200);
    ASSERT_TRUE(host::testing::writeTestSample(folder_.file("slot-1.wav"), edited));
#ifdef _WIN32
    // Nobody may open slot 0's file now: had the reset read it again, the slot would fall silent.
    const std::wstring locked = std::filesystem::u8path(folder_.file("slot-0.wav")).wstring();
    const HANDLE exclusive =
        CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
#endif
    // A stop (the reset) only asks; the next activation waits for the loads it asked for.
    instance->stop();
    ASSERT_TRUE(instance->start());
    noteOn(*block, 0);
    noteOn(*block, 1);
    ASSERT_EQ(block->process(kBlock), kResultOk);
#ifdef _WIN32
    CloseHandle(exclusive);
#endif
    for (int f = 0; f < kBlock; ++f) {
        ASSERT_EQ(block->output(0, 0, f), files_.samples[0].at(f, 0)) << f;
        ASSERT_EQ(block->output(1, 0, f), edited.at(f, 0)) << f;
    }
}

TEST_F(PluginLoading, ABurstOfNotesWhileBypassedNeverSounds) {
    writeFiles(1000);
    auto instance = newInstance();
    ASSERT_TRUE(instance);
    auto block = started(*instance);

    const auto setBypass = [&](double value) {
        int32 index = 0;
        block->parameterChanges().addParameterData(kBypassId, index)->addPoint(0, value, index);
    };
    // Ten thousand note-ons while bypassed, some of them due after the block's end.
    setBypass(1.0);
    for (int i = 0; i < 10000; ++i)
        noteOn(*block, i % kSlots, i * (kBlock + 100) / 10000);
    ASSERT_EQ(block->process(kBlock), kResultOk);
    setBypass(0.0);
    for (int blocks = 0; blocks < 3; ++blocks) {
        ASSERT_EQ(block->process(kBlock), kResultOk);
        for (int slot = 0; slot < kSlots; ++slot)
            for (int f = 0; f < kBlock; ++f)
                ASSERT_EQ(block->output(slot, 0, f), 0.0) << "slot " << slot << " frame " << f;
    }
    noteOn(*block, 4, 7); // and playing goes on as before
    ASSERT_EQ(block->process(kBlock), kResultOk);
    EXPECT_EQ(block->output(4, 0, 7), files_.samples[4].at(0, 0));
}

TEST_F(PluginLoading, TheHostSeesWhatEachSlotHolds) {
    writeFiles(100);
    files_.state =
        host::testing::stateWithSlots({{0, folder_.file("slot-0.wav")}, {5, folder_.file("gone.wav")}});
    auto instance = newInstance();
    ASSERT_TRUE(instance);
    auto block = started(*instance);
    std::vector<int32> expected(kSlots, ISlotStatus::kEmpty);
    expected[0] = ISlotStatus::kLoaded;
    expected[5] = ISlotStatus::kFailed;
    EXPECT_EQ(instance->slotStatuses(), expected);
}

TEST_F(PluginLoading, AHangingReadHoldsOnlyItsSlotAndNeitherTheReleaseNorTheUnload) {
    writeFiles(44100);
    HangingFile hanging(folder_);
    const std::string modulePath = host::testing::pluginModulePath();
    const bool loadedBefore = moduleLoaded(modulePath); // by another test of this program
    std::string error;
    auto module = PluginModule::load(modulePath, error);
    ASSERT_TRUE(module) << error;
    auto stuck = PluginInstance::create(*module, module->classes().at(0).cid, u"Test Host", error);
    ASSERT_TRUE(stuck) << error;
    ASSERT_TRUE(stuck->restoreState(host::testing::stateWithSlots({{0, hanging.path()}})));
    EXPECT_FALSE(host::testing::waitForLoads(*stuck, std::chrono::seconds(1))) << "the read did not hang";

    // Another instance loads its twelve files meanwhile.
    auto other = PluginInstance::create(*module, module->classes().at(0).cid, u"Test Host", error);
    ASSERT_TRUE(other) << error;
    auto block = started(*other);
    EXPECT_EQ(other->slotStatuses(), std::vector<int32>(kSlots, ISlotStatus::kLoaded));

    // The host lets go of both, then of the module, while the read still hangs.
    block.reset();
    other.reset();
    stuck.reset();
    module.reset();
    EXPECT_TRUE(moduleLoaded(modulePath)) << "the hanging thread's code went";
    hanging.letGo();
    if (loadedBefore) return;
    // The thread leaves, and the module with it. Nothing tells when but the module's going.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (moduleLoaded(modulePath) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(moduleLoaded(modulePath));
}
