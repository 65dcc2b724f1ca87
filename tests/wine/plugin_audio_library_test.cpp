// Binding sndfile.dll from beside the module, each case in its own host process (the binding happens
// once per process): the two message boxes, silence after a failed binding, and a module folder whose
// name the ANSI code page cannot hold.
#include "MessageBoxWatcher.h"
#include "one_note_child_render.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using host::testing::programFolder;
using host::testing::TemporaryFolder;

namespace {

const std::string kCaption = "Loading sndfile.dll Error";

enum class Library { None, LackingAFunction, Real };

struct HostRun {
    std::vector<std::string> messageBoxes; // as the host reports them
    double bus0Peak = -1.0;
    std::string output;
};

// Renders one note of slot 0 with the module copied into `moduleFolder`, answering message boxes.
HostRun renderInChildProcess(const TemporaryFolder& scratch, const std::string& moduleFolder,
                             Library library) {
    const std::string module = moduleFolder + "\\Tessivar.vst3";
    EXPECT_TRUE(host::testing::copyFile(host::testing::pluginModulePath(), module));
    if (library == Library::Real) {
        EXPECT_TRUE(host::testing::copyFile(programFolder() + "sndfile.dll", moduleFolder + "\\sndfile.dll"));
    } else if (library == Library::LackingAFunction) {
        EXPECT_TRUE(host::testing::copyFile(programFolder() + "fake-sndfile-two-functions.dll",
                                            moduleFolder + "\\sndfile.dll"));
    }
    const testsupport::ChildRender child =
        testsupport::renderOneNoteInChildProcess(scratch, module, {"--answer-message-boxes"});

    HostRun run{{}, child.bus0Peak, child.output};
    std::istringstream lines(child.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("message box: ", 0) == 0) run.messageBoxes.push_back(line);
    }
    return run;
}

std::string reported(const std::string& text) {
    return host::describeMessageBox({kCaption, text});
}

} // namespace

TEST(PluginAudioLibrary, BindingFromBesideTheModule) {
    // Message boxes block only where there is a display to show them on.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under scripts/with-wine)";

    const struct {
        const char* folder; // UTF-8
        Library library;
        bool missingMessage;
        bool versionMessage;
    } cases[] = {
        {"no library", Library::None, true, false},
        {"wrong library", Library::LackingAFunction, false, true},
        {u8"Плагины 插件", Library::Real, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        TemporaryFolder scratch;
        const std::string moduleFolder = scratch.makeFolder(c.folder);
        const HostRun run = renderInChildProcess(scratch, moduleFolder, c.library);

        std::vector<std::string> expected;
        if (c.missingMessage) {
            expected.push_back(
                reported("The sndfile.dll was not found. No samples can be loaded.\nClose down Tessivar "
                         "and place the sndfile.dll in the " +
                         moduleFolder + "\\ directory.\nThen restart your application."));
        }
        if (c.versionMessage)
            expected.push_back(reported("The version of the sndfile.dll is probably wrong."));
        EXPECT_EQ(run.messageBoxes, expected) << run.output;
        // After a failed binding every load fails and the slot is silent.
        if (c.library == Library::Real) {
            EXPECT_GT(run.bus0Peak, 0.5) << run.output;
        } else {
            EXPECT_EQ(run.bus0Peak, 0.0) << run.output;
        }
    }
}
