/*
 * Loads a CLAP module, creates one plug-in instance and runs one command on it. runClapCommand
 * turns down unknown commands before loading anything, restores a state where one is needed, lets
 * pending main-thread work run and then dispatches. The info command returns before any state is
 * built or loaded. The exit code is 2 for an unknown command, 1 when loading or set-up fails, and
 * otherwise the command's own.
 */
#include "ClapCommands.h"

#include "ClapEditorCommand.h"
#include "ClapHost.h"
#include "ClapInstance.h"
#include "ClapModule.h"
#include "ClapRenderer.h"
#include "CommandSupport.h"
#include "platform/WideString.h"

#include <cstdio>
#include <filesystem>
#include <optional>

namespace host {

namespace {

std::string orNone(const char* text) {
    // Descriptor texts may be null, and building a std::string from null is undefined.
    return text ? text : "";
}

std::string hexFlags(uint32_t flags) {
    // The longest text, 0x and eight digits with its terminator, takes 11 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", flags);
    return text;
}

void printInfo(const clap::PluginDescriptor& d, const ClapInstance& instance) {
    say("plug-in " + orNone(d.id) + ": " + orNone(d.name) + ", " + orNone(d.vendor) + ", " + orNone(d.url) +
        ", version " + orNone(d.version));
    std::string features;
    // The list ends at a null entry, and the list pointer itself may be null too.
    for (const char* const* f = d.features; f && *f; ++f)
        features += std::string(features.empty() ? "" : " ") + *f;
    say("features: " + features);
    for (const bool input : {true, false}) {
        for (const ClapAudioPort& port : instance.audioPorts(input)) {
            say(std::string(input ? "audio input " : "audio output ") + std::to_string(port.id) + " \"" +
                port.name + "\": " + std::to_string(port.channelCount) + " channels " + port.portType +
                ", flags " + hexFlags(port.flags));
        }
        for (const clap::NotePortInfo& port : instance.notePorts(input)) {
            say(std::string(input ? "note input " : "note output ") + std::to_string(port.id) + " \"" +
                port.name + "\": dialects " + hexFlags(port.supportedDialects) + ", preferred " +
                hexFlags(port.preferredDialect));
        }
    }
    const std::vector<clap::ParamInfo> parameters = instance.parameters();
    say(std::to_string(parameters.size()) + " parameters");
    for (const clap::ParamInfo& p : parameters) {
        char line[512];
        // snprintf cuts a line that would pass 511 characters, so a long parameter name cannot
        // overrun the buffer.
        std::snprintf(line, sizeof line, "  %u \"%s\" %g to %g, default %g, flags %s", p.id, p.name,
                      p.minValue, p.maxValue, p.defaultValue, hexFlags(p.flags).c_str());
        say(line);
    }
    for (const clap::NoteName& n : instance.noteNames())
        say("note " + std::to_string(n.key) + " channel " + std::to_string(n.channel) + ": " + n.name);
}

int renderCommand(const CommandLine& line, ClapInstance& instance) {
    return renderCommandWith(line, [&](const MidiSequence& midi, const RenderOptions& options) {
        return std::optional<RenderResult>(renderClap(instance, midi, options));
    });
}

int stateCommand(const CommandLine& line, const ClapInstance& instance) {
    std::vector<uint8_t> saved;
    // The success flag travels beside the bytes, so a failed save can be told from an empty state.
    const bool savedAny = instance.saveState(saved);
    return stateCommandWith(line, savedAny, saved);
}

} // namespace

int runClapCommand(const CommandLine& line) {
    // Both commands open the plug-in's window and share one function, which tells them apart by
    // name.
    const bool editor = line.command == "editor" || line.command == "screenshot";
    if (line.command != "info" && line.command != "render" && line.command != "state" && !editor) {
        say(line.command +
            " is not a command for CLAP modules (info, render, state, editor and screenshot are)");
        return 2;
    }
    std::string error;
    // The caller must have made sure that there is a first positional argument.
    const std::unique_ptr<ClapModule> module = ClapModule::load(line.positional[0], error);
    if (!module) {
        say(error);
        return 1;
    }
    const clap::PluginDescriptor* descriptor = module->find(line.className);
    if (!descriptor) {
        say("no such plug-in in the module");
        return 1;
    }
    // Declared after the module and before the instance, since the instance is created with both.
    // Locals are destroyed in reverse, so the instance goes first, then the host, then the module.
    ClapHost host(line.hostName);
    const std::unique_ptr<ClapInstance> instance = ClapInstance::create(*module, *descriptor, host, error);
    if (!instance) {
        say("cannot create an instance: " + error);
        return 1;
    }
    if (line.command == "info") {
        printInfo(*descriptor, *instance);
        return 0;
    }
    // Remembered apart from the state itself: without files, an editor or state command leaves the
    // plug-in as it was created. The same flag later tells the editor command whether to activate.
    const bool stateGiven = !line.stateFile.empty() || !line.slotFiles.empty();
    const std::optional<std::vector<uint8_t>> state = stateToRestore(line, error);
    // No value here means an error, for which the text is in error.
    if (!state) {
        say(error);
        return 1;
    }
    // The render restores the defaults too, so that it starts where a VST3 render does.
    if ((stateGiven || line.command == "render") && !instance->loadState(*state))
        say("warning: the plug-in did not accept the state");
    // A callback requested during creation or while the state loaded runs now, before the command
    // looks at the plug-in.
    host.runMainThreadWork();
    const int status = line.command == "render" ? renderCommand(line, *instance)
                       : editor                 ? clapEditorCommand(line, *instance, stateGiven)
                                                : stateCommand(line, *instance);
    // Read after the command, so that calls made during it are included. They are printed without
    // changing the exit code.
    for (const std::string& violation : host.threadViolations())
        say("thread check: " + violation);
    return status;
}

} // namespace host
