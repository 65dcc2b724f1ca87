// Binding libsndfile on Linux, each case in its own host process (the binding happens once per process):
// the copy beside the module first, else the system's, else one message on standard error and silence.
#include "one_note_child_render.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using host::testing::programFolder;
using host::testing::TemporaryFolder;

namespace {

enum class Beside { Nothing, Real, LackingAFunction };

// Renders one note of slot 0 with the module copied into `moduleFolder`. With `systemBroken`, the
// system's libsndfile.so.1 is shadowed by a file that is no library, as if none were installed.
testsupport::ChildRender renderInChildProcess(const TemporaryFolder& scratch, const std::string& moduleFolder,
                                              Beside beside, bool systemBroken) {
    const std::string module = moduleFolder + "/Tessivar.so";
    EXPECT_TRUE(host::testing::copyFile(host::testing::pluginModulePath(), module));
    if (beside == Beside::Real) {
        EXPECT_TRUE(host::testing::copyFile(TESSIVAR_SYSTEM_SNDFILE, moduleFolder + "/libsndfile.so.1"));
    } else if (beside == Beside::LackingAFunction) {
        EXPECT_TRUE(host::testing::copyFile(programFolder() + "fake-sndfile-two-functions.so",
                                            moduleFolder + "/libsndfile.so.1"));
    }
    const std::string shadow = scratch.makeFolder("shadow");
    std::ofstream(shadow + "/libsndfile.so.1") << "not a library";
    if (systemBroken) setenv("LD_LIBRARY_PATH", shadow.c_str(), 1);
    testsupport::ChildRender run = testsupport::renderOneNoteInChildProcess(scratch, module);
    unsetenv("LD_LIBRARY_PATH");
    return run;
}

} // namespace

TEST(PluginAudioLibraryLinux, BesideTheModuleFirstThenTheSystemsElseOneMessage) {
    enum class Message { None, Version, Missing };
    const struct {
        const char* folder; // UTF-8
        Beside beside;
        bool systemBroken;
        Message message;
    } cases[] = {
        {u8"Плагины 插件", Beside::Real, true, Message::None},
        {"wrong library", Beside::LackingAFunction, false, Message::Version},
        {"the system's library", Beside::Nothing, false, Message::None},
        {"no library", Beside::Nothing, true, Message::Missing},
    };
    const std::string caption = "Loading libsndfile.so.1 Error: ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        TemporaryFolder scratch;
        const std::string moduleFolder = scratch.makeFolder(c.folder);
        const testsupport::ChildRender run =
            renderInChildProcess(scratch, moduleFolder, c.beside, c.systemBroken);
        std::string expected;
        if (c.message == Message::Version) {
            expected = caption + "The version of the libsndfile.so.1 is probably wrong.\n";
        } else if (c.message == Message::Missing) {
            expected = caption +
                       "The libsndfile.so.1 was not found. No samples can be loaded.\nClose down Tessivar "
                       "and install libsndfile (Debian and Ubuntu: the package libsndfile1) or place the "
                       "libsndfile.so.1 in the " +
                       moduleFolder + "/ directory.\nThen restart your application.\n";
        }
        // Told once, whole; nothing when the library binds.
        const size_t at = run.output.find(caption);
        EXPECT_EQ(at == std::string::npos ? std::string() : run.output.substr(at, expected.size()), expected)
            << run.output;
        EXPECT_EQ(run.output.find(caption, at == std::string::npos ? 0 : at + 1), std::string::npos)
            << run.output;
        // After a failed binding every load fails and the slot is silent.
        if (c.message == Message::None) {
            EXPECT_GT(run.bus0Peak, 0.5) << run.output;
        } else {
            EXPECT_EQ(run.bus0Peak, 0.0) << run.output;
        }
    }
}
