/*
 * Holds the work the commands share: file access, building the state to restore, creating the
 * instance, and the reporting around render and state. The format-specific part comes in from
 * outside, as a render function or as state bytes already saved, so this code handles just
 * arguments, files and messages. Results and errors are printed through say(). The two command
 * functions return an exit code: 0 for success, 1 for a failure, and 2 when render has the wrong
 * number of arguments.
 */
#include "CommandSupport.h"

#include "StateBuilder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace host {

namespace {

std::mutex gOutputMutex;

// The plug-in opens slot files itself, from wherever the host runs: give it absolute paths.
WideString absolutePath(const std::string& utf8) {
    // If the path cannot be made absolute, this overload returns an empty path instead of
    // throwing.
    std::error_code ignored;
    std::filesystem::path path = std::filesystem::absolute(std::filesystem::u8path(utf8), ignored);
    return path.make_preferred().u16string();
}

} // namespace

void say(const std::string& line) {
    // The lock spans both the write and the flush, so lines from two threads cannot mix. Flushing
    // each line makes it show at once even when the output is a pipe.
    std::lock_guard<std::mutex> lock(gOutputMutex);
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    if (!in) return false;
    // Stream buffer iterators copy every byte, whitespace included. An empty file is a success
    // with no bytes.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    // If the file did not open, the stream is already in a failed state, the write does nothing
    // and the result is false.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::optional<std::vector<uint8_t>> stateToRestore(const CommandLine& line, std::string& error) {
    // Starts from the default state, which stays the base when no state file is given. Without
    // either option the result is therefore the built default state, and nullopt always comes with
    // an error.
    PluginState state;
    std::vector<uint8_t> saved;
    if (!line.stateFile.empty()) {
        if (!readFile(line.stateFile, saved)) {
            error = "cannot read " + line.stateFile;
            return std::nullopt;
        }
        // Returned without parsing, so even bytes that parseState() would refuse reach the plug-in
        // unchanged.
        if (line.slotFiles.empty()) return saved; // as stored, byte for byte
        if (!parseState(saved, state)) {
            error = line.stateFile + " is not a state of this plug-in";
            return std::nullopt;
        }
    }
    // The index needs no check because parseCommandLine() admits only 0 to 11. Slots not named
    // keep the path they had, and if one is named twice the last file wins.
    for (const auto& [slot, file] : line.slotFiles)
        state.slotPaths[static_cast<size_t>(slot)] = absolutePath(file);
    return buildState(state);
}

std::unique_ptr<PluginInstance> commandInstance(const CommandLine& line, const PluginModule& module,
                                                const ClassDescription& c,
                                                const std::optional<std::vector<uint8_t>>& state) {
    std::string error;
    std::unique_ptr<PluginInstance> instance =
        PluginInstance::create(module, c.cid, platform::fromUtf8(line.hostName), error);
    if (!instance) {
        say("cannot create an instance: " + error);
        return nullptr;
    }
    // A refused state does not end the command: the instance is still returned, in whatever
    // condition the refusal left it.
    if (state && !instance->restoreState(*state)) say("warning: the plug-in did not accept the state");
    return instance;
}

int renderCommandWith(const CommandLine& line, const FormatRender& render) {
    if (line.positional.size() != 3) {
        say("render needs <module> <midi-file> <output-folder>");
        return 2;
    }
    std::vector<uint8_t> midiBytes;
    if (!readFile(line.positional[1], midiBytes)) {
        say("cannot read " + line.positional[1]);
        return 1;
    }
    const MidiReadResult midi = readMidiFile(midiBytes);
    if (!midi.ok) {
        say(line.positional[1] + ": " + midi.error);
        return 1;
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::u8path(line.positional[2]), ignored);

    RenderOptions options;
    options.setup = processingSetupOf(line);
    options.outputFolder = line.positional[2];
    options.outputs = line.outputs;
    // Progress goes to stderr, so redirected standard output holds only the result lines.
    options.progress = line.quiet ? nullptr : stderr;
    const std::optional<RenderResult> result = render(midi.sequence, options);
    // An empty result means `render` has already said why, so nothing is added; a result that is
    // not ok still has its error to report.
    if (!result) return 1;
    if (!result->ok) {
        say("render failed: " + result->error);
        return 1;
    }
    char summary[160];
    std::snprintf(summary, sizeof summary, "rendered %.2f s of %zu MIDI events", result->seconds,
                  midi.sequence.events.size());
    say(summary);
    for (const BusRender& bus : result->buses) {
        std::snprintf(summary, sizeof summary, "bus %d peak %.6f ", bus.index, bus.peak);
        // The file name is appended outside the fixed buffer, so a long path is not cut off.
        say(summary + bus.file);
    }
    return 0;
}

int stateCommandWith(const CommandLine& line, bool savedAny, const std::vector<uint8_t>& saved) {
    if (!savedAny) {
        say("the plug-in saved no state");
        return 1;
    }
    say("state: " + std::to_string(saved.size()) + " bytes");
    PluginState parsed;
    // A state that cannot be parsed is no error: its size has been said, the details are left out,
    // and the --save file below is still written.
    if (parseState(saved, parsed)) {
        say("gain " + std::to_string(parsed.parameters[0]) + ", bypass " + std::to_string(parsed.bypass));
        for (size_t slot = 0; slot < parsed.slotPaths.size(); ++slot) {
            if (!parsed.slotPaths[slot].empty())
                say("slot " + std::to_string(slot) + ": " + platform::toUtf8(parsed.slotPaths[slot]));
        }
    }
    if (!line.saveFile.empty() && !writeFile(line.saveFile, saved)) {
        say("cannot write " + line.saveFile);
        return 1;
    }
    return 0;
}

} // namespace host
