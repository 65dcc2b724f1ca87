#include "HostProgram.h"

#include "CommandLine.h"
#include "CommandSupport.h"
#include "EditorCommand.h"
#include "FileVersion.h"
#include "MessageBoxWatcher.h"
#include "MidiRenderer.h"
#include "ModuleInfo.h"
#include "ModuleLocation.h"
#include "ModuleReport.h"
#include "ProcessBenchmark.h"
#include "clap/ClapCommands.h"
#include "clap/ClapModule.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace host {

namespace {

constexpr const char* kAudioModuleClass = "Audio Module Class";

const ClassDescription* findClass(const std::vector<ClassDescription>& classes, const std::string& name) {
    for (const ClassDescription& c : classes) {
        if (name.empty() ? c.category == kAudioModuleClass : c.name == name) return &c;
    }
    return nullptr;
}

int renderCommand(const CommandLine& line, const PluginModule& module, const ClassDescription& c,
                  const std::vector<uint8_t>& state) {
    return renderCommandWith(line, [&](const MidiSequence& midi, const RenderOptions& options) {
        const std::unique_ptr<PluginInstance> instance = commandInstance(line, module, c, state);
        if (!instance) return std::optional<RenderResult>();
        return std::optional<RenderResult>(renderMidi(*instance, midi, options));
    });
}

// The bundle's moduleinfo.json: what the factory reports, and the version that the module file's version
// resource states.
int moduleInfoCommand(const CommandLine& line, const PluginModule& module) {
    if (line.positional.size() > 2) {
        say("moduleinfo needs <module> [json-file]");
        return 2;
    }
    ModuleInfoSource source;
    source.name = moduleNameOf(line.positional[0]);
    source.version = productVersionOf(moduleFileOf(line.positional[0]));
    if (source.version.empty()) {
        say("the module states no product version");
        return 1;
    }
    source.factory = module.factoryInfo();
    source.classes = module.classes();
    const std::string json = moduleInfoJson(source);
    if (line.positional.size() == 1) {
        std::fputs(json.c_str(), stdout);
        return 0;
    }
    if (!writeFile(line.positional[1], std::vector<uint8_t>(json.begin(), json.end()))) {
        say("cannot write " + line.positional[1]);
        return 1;
    }
    return 0;
}

int stateCommand(const CommandLine& line, const PluginModule& module, const ClassDescription& c,
                 const std::optional<std::vector<uint8_t>>& state) {
    const std::unique_ptr<PluginInstance> instance = commandInstance(line, module, c, state);
    if (!instance) return 1;
    std::vector<uint8_t> saved;
    const bool savedAny = instance->saveState(saved);
    return stateCommandWith(line, savedAny, saved);
}

} // namespace

int runHostProgram(const std::vector<std::string>& arguments) {
    CommandLine line;
    std::string error;
    if (!parseCommandLine(arguments, line, error) || line.positional.empty()) {
        std::fprintf(stderr, "%s\n%s", error.empty() ? "no module given" : error.c_str(), kUsage);
        return 2;
    }
    std::optional<MessageBoxWatcher> watcher;
    if (line.answerMessageBoxes)
        watcher.emplace([](const SeenMessageBox& box) { say(describeMessageBox(box)); });

    if (isClapModulePath(line.positional[0])) return runClapCommand(line);

    std::unique_ptr<PluginModule> module = PluginModule::load(line.positional[0], error);
    if (!module) {
        say(error);
        return 1;
    }
    if (line.command == "info")
        return printModuleReport(*module, platform::fromUtf8(line.hostName), stdout) ? 0 : 1;
    if (line.command == "moduleinfo") return moduleInfoCommand(line, *module);

    const std::vector<ClassDescription> classes = module->classes();
    const ClassDescription* c = findClass(classes, line.className);
    if (!c) {
        say("no such class in the module");
        return 1;
    }
    const std::optional<std::vector<uint8_t>> state = stateToRestore(line, error);
    if (!state) {
        say(error);
        return 1;
    }
    const bool stateGiven = !line.stateFile.empty() || !line.slotFiles.empty();
    if (line.command == "render") return renderCommand(line, *module, *c, *state);
    if (line.command == "state") return stateCommand(line, *module, *c, stateGiven ? state : std::nullopt);
    if (line.command == "bench") {
        ProcessBenchmarkOptions options;
        options.setup = processingSetupOf(line);
        options.seconds = line.seconds;
        options.instances = line.instances;
        options.hostName = platform::fromUtf8(line.hostName);
        return runProcessBenchmark(*module, c->cid, *state, options, stdout) ? 0 : 1;
    }
    if (line.command == "editor" || line.command == "screenshot")
        return editorCommand(line, *module, *c, stateGiven ? state : std::nullopt);
    std::fprintf(stderr, "unknown command %s\n%s", line.command.c_str(), kUsage);
    return 2;
}

} // namespace host
