#pragma once
// What the integration tests share: where the built programs lie, scratch folders, test samples with
// known values, and states that put those samples into slots.
#include "PluginInstance.h"
#include "PluginModule.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace host::testing {

// The folder of the running test program (the build's bin folder), UTF-8, with a trailing separator.
std::string programFolder();
// The plug-in module, the CLAP module and the host program in that folder.
std::string pluginModulePath();
std::string clapModulePath();
std::string hostProgramPath();

// The plug-in module, loaded once for the whole program; without it the program stops.
const PluginModule& sharedPluginModule();

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const std::string& name = "tessivar-test");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; } // UTF-8, no trailing separator
    std::string file(const std::string& name) const;  // path of a file inside it
    // A sub-folder made inside it (name may hold any characters).
    std::string makeFolder(const std::string& name) const;

  private:
    std::string path_;
};

bool copyFile(const std::string& from, const std::string& to);

// Samples whose values no 32-bit float holds exactly, different for every seed.
struct TestSample {
    int channels;
    std::vector<double> interleaved;
    int64_t frames() const { return static_cast<int64_t>(interleaved.size()) / channels; }
    double at(int64_t frame, int channel) const {
        return interleaved[static_cast<size_t>(frame * channels + channel)];
    }
};
TestSample makeTestSample(int seed, int frames, int channels = 2);
// As a 64-bit float WAV file, which the audio-file library decodes to exactly these values.
bool writeTestSample(const std::string& path, const TestSample& sample);

// A format-0 MIDI file with one note-on (velocity 100) at time 0 and its note-off a beat later.
bool writeSingleNoteMidiFile(const std::string& path, int note);

// Waits until no slot of the instance is loading (the plug-in loads in the background), at most
// `limit`; true when none is.
bool waitForLoads(const PluginInstance& instance, std::chrono::seconds limit = std::chrono::seconds(30));

// The plug-in state with these files in these slots (paths UTF-8, on Linux any file name bytes) and
// everything else at its default.
std::vector<uint8_t> stateWithSlots(const std::vector<std::pair<int, std::string>>& slots);

} // namespace host::testing
