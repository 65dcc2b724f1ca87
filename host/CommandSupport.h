#pragma once
// What the host program's commands share: their output, and the instance a command works on.
#include "CommandLine.h"
#include "MidiFileReader.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "RenderLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {

// [any thread] One line on standard output (the message-box watcher speaks from its own thread).
void say(const std::string& line);

bool readFile(const std::string& path, std::vector<uint8_t>& bytes);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The state the command line asks to restore: a saved state file as it is, or with its --slot files put
// in; the defaults with the --slot files; nothing, with error, when the file cannot be read or parsed.
std::optional<std::vector<uint8_t>> stateToRestore(const CommandLine& line, std::string& error);

// A new instance of class `c`, made as the host the command line names, with `state` restored when given
// (a state it refuses is said as a warning); null, and the reason said, when it cannot be made.
std::unique_ptr<PluginInstance> commandInstance(const CommandLine& line, const PluginModule& module,
                                                const ClassDescription& c,
                                                const std::optional<std::vector<uint8_t>>& state);

// The render command of either format: checks its arguments, reads the MIDI file, makes the output folder,
// runs `render` and says what it wrote; its exit code. `render` gives nothing when it could not start
// (and has said why).
using FormatRender = std::function<std::optional<RenderResult>(const MidiSequence&, const RenderOptions&)>;
int renderCommandWith(const CommandLine& line, const FormatRender& render);

// The state command of either format, once the plug-in has saved `saved` (false: it saved nothing): says
// its size, gain, bypass and slot files, and writes it to the --save file; its exit code.
int stateCommandWith(const CommandLine& line, bool savedAny, const std::vector<uint8_t>& saved);

} // namespace host
