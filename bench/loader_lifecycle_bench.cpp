// The loader under a host's lifecycle:
// - releasing an instance (through the native module's ABI) while a 300 MB file loads into it;
// - twelve files of one instance restored, set up and activated while another instance's slot is held in an
// open that
//   never returns (a pipe with no writer), against the same twelve with no other instance;
// - a press of the previous-file button in a folder of 200,000 entries, timed on the UI thread (the
//   listing runs on a loader thread; each press is waited out before the next, untimed).
#include "LoadBenchFiles.h"
#include "PluginInstance.h"
#include "StateBuilder.h"
#include "editor/ParamIndices.h"
#include "plugin/Tessivar.h"
#include "testing/PluginTestSupport.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace vst3;

constexpr int kBlock = 256;

std::unique_ptr<host::PluginInstance> newInstance() {
    const host::PluginModule& module = host::testing::sharedPluginModule();
    std::string error;
    return host::PluginInstance::create(module, module.classes().at(0).cid, u"Bench Host", error);
}

std::vector<uint8_t> stateWith(const std::vector<WideString>& paths) {
    host::PluginState state;
    for (size_t i = 0; i < paths.size(); ++i)
        state.slotPaths[i] = paths[i];
    return host::buildState(state);
}

// A folder of the bench's own, removed when the program ends.
struct BenchFolder {
    BenchFolder() {
        root = fs::temp_directory_path() /
               ("tessivar-lifecycle-bench-" + std::to_string(std::random_device{}()));
        fs::create_directory(root);
    }
    ~BenchFolder() { fs::remove_all(root); }
    fs::path root;
};

const BenchFolder& benchFolder() {
    static const BenchFolder folder;
    return folder;
}

void BM_ReleaseWhileA300MBFileLoads(benchmark::State& state) {
    static const std::string big = benchfiles::writeStereoRamp("tessivar-bench-300mb.wav", 300'000'000 / 8);
    const std::vector<uint8_t> project = stateWith({platform::fromUtf8(big)});
    for (auto _ : state) {
        state.PauseTiming();
        auto instance = newInstance();
        if (!instance || !instance->restoreState(project)) return state.SkipWithError("cannot restore");
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // well into the file
        state.ResumeTiming();
        instance.reset(); // the host's last release()
    }
}

struct HeldInstance {
    HeldInstance() {
        pipe = benchFolder().root / "held.wav";
        mkfifo(pipe.c_str(), 0600);
        instance = newInstance();
        if (instance) instance->restoreState(stateWith({platform::fromUtf8(pipe.string())}));
        // Past the time after which the pool replaces a held thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ~HeldInstance() {
        instance.reset();
        const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK); // lets the open return
        if (writer >= 0) close(writer);
    }
    fs::path pipe;
    std::unique_ptr<host::PluginInstance> instance;
};

void BM_TwelveFilesLoad(benchmark::State& state) {
    const bool otherHeld = state.range(0) != 0;
    std::vector<WideString> files; // twelve different ones: the process decodes a file once
    for (const benchfiles::AudioFile& file : benchfiles::twelveMinutes(benchfiles::loadFormat("wav24")))
        files.push_back(file.widePath);
    const std::vector<uint8_t> project = stateWith(files);
    std::unique_ptr<HeldInstance> held;
    if (otherHeld) held = std::make_unique<HeldInstance>();
    for (auto _ : state) {
        state.PauseTiming();
        auto instance = newInstance();
        state.ResumeTiming();
        // The restore asks for the loads, the activation waits for them.
        if (!instance || !instance->restoreState(project) ||
            !instance->setupProcessing(48000.0, kBlock, kSample32) || !instance->start())
            return state.SkipWithError("cannot open the project");
        state.PauseTiming();
        for (int32 status : instance->slotStatuses())
            if (status != 2) return state.SkipWithError("a file did not load");
        instance.reset();
        state.ResumeTiming();
    }
}

// 200,000 empty entries, made once per run.
const fs::path& largeFolder() {
    static const fs::path folder = [] {
        const fs::path path = benchFolder().root / "large";
        fs::create_directory(path);
        char name[32];
        for (int i = 0; i < 200000; ++i) {
            std::snprintf(name, sizeof name, "take-%06d.wav", i);
            std::ofstream(path / name);
        }
        return path;
    }();
    return folder;
}

void BM_PreviousFilePressIn200kFolder(benchmark::State& state) {
    const fs::path& folder = largeFolder();
    Tessivar plugin{InstanceInfo{}};
    const int button = kFirstPreviousButton;
    for (auto _ : state) {
        state.PauseTiming();
        plugin.setSlotPath(0, platform::fromUtf8((folder / "take-100000.wav").string()));
        plugin.waitForLoads(SlotLoader::kLongestWait);
        state.ResumeTiming();
        // What the editor does on the press: the button's new value, then the hook.
        plugin.GetParam(button)->Set(1.0);
        plugin.OnParamChangeUI(button, kUI);
        state.PauseTiming();
        plugin.GetParam(button)->Set(0.0);
        plugin.waitForLoads(SlotLoader::kLongestWait); // the listing and the load, untimed
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ReleaseWhileA300MBFileLoads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_TwelveFilesLoad)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("other_instance_held")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK(BM_PreviousFilePressIn200kFolder)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(20);
BENCHMARK_MAIN();
