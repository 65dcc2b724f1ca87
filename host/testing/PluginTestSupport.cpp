#include "PluginTestSupport.h"

#include "StateBuilder.h"
#include "WavFileWriter.h"
#include "platform/ModuleFile.h"
#include "vst3/SlotStatus.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace host::testing {

namespace fs = std::filesystem;

std::string programFolder() {
    return platform::toUtf8(platform::moduleFolder());
}

std::string pluginModulePath() {
    return programFolder() + TESSIVAR_MODULE_FILE;
}

std::string clapModulePath() {
    return programFolder() + TESSIVAR_CLAP_MODULE_FILE;
}

std::string hostProgramPath() {
    return programFolder() + TESSIVAR_HOST_PROGRAM_FILE;
}

const PluginModule& sharedPluginModule() {
    static std::string error;
    static const std::unique_ptr<PluginModule> module = PluginModule::load(pluginModulePath(), error);
    if (!module) {
        std::fprintf(stderr, "%s: %s\n", pluginModulePath().c_str(), error.c_str());
        std::abort();
    }
    return *module;
}

TemporaryFolder::TemporaryFolder(const std::string& name) {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path folder = fs::temp_directory_path() /
                            fs::u8path(name + "-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(folder);
    path_ = folder.u8string();
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(fs::u8path(path_), ignored);
}

std::string TemporaryFolder::file(const std::string& name) const {
    return (fs::u8path(path_) / fs::u8path(name)).u8string();
}

std::string TemporaryFolder::makeFolder(const std::string& name) const {
    const fs::path folder = fs::u8path(path_) / fs::u8path(name);
    fs::create_directories(folder);
    return folder.u8string();
}

bool copyFile(const std::string& from, const std::string& to) {
    std::error_code error;
    return fs::copy_file(fs::u8path(from), fs::u8path(to), fs::copy_options::overwrite_existing, error);
}

TestSample makeTestSample(int seed, int frames, int channels) {
    TestSample sample{channels, {}};
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            sample.interleaved.push_back(0.8 * std::sin(0.37 * f + 1.3 * c + 0.71 * seed) +
                                         1e-9 * (seed + 1));
        }
    }
    return sample;
}

bool writeTestSample(const std::string& path, const TestSample& sample) {
    return writeWavFile(path, sample.channels, 44100, WavSampleFormat::Float64, sample.interleaved.data(),
                        sample.frames());
}

bool writeSingleNoteMidiFile(const std::string& path, int note) {
    const auto n = static_cast<char>(note);
    const char bytes[] = {'M', 'T', 'h',  'd',    0,   0,   0,    6,      0,    0,   0,    1,
                          0,   96,  'M',  'T',    'r', 'k', 0,    0,      0,    12,  0x00, '\x90',
                          n,   100, 0x60, '\x80', n,   0,   0x00, '\xFF', 0x2F, 0x00};
    std::ofstream out(fs::u8path(path), std::ios::binary);
    out.write(bytes, sizeof bytes);
    return static_cast<bool>(out);
}

std::vector<uint8_t> stateWithSlots(const std::vector<std::pair<int, std::string>>& slots) {
    PluginState state;
    for (const auto& [slot, path] : slots)
        state.slotPaths[static_cast<size_t>(slot)] = platform::fromFileNameBytes(path);
    return buildState(state);
}

bool waitForLoads(const PluginInstance& instance, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const std::vector<vst3::int32> statuses = instance.slotStatuses();
        if (std::find(statuses.begin(), statuses.end(), vst3::ISlotStatus::kLoading) == statuses.end())
            return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace host::testing
