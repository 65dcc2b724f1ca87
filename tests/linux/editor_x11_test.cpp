// The editor of the real module in an X11 window (run under Xvfb), as a Linux host shows it: attached to a
// window of ours with a frame that lends its run loop. It draws what the compositor draws for a fresh
// instance, and a click on an arrow steps the slot.
#include "editor_x11_fixture.h"
#include "framework/graphics/ImageDecode.h"
#include "testing/ChildProcess.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace editor_x11;

TEST_F(EditorX11, ShowsWhatTheCompositorDrawsAndAClickOnAnArrowStepsTheSlot) {
    IRECT nextC;
    const PixelImage expected =
        compositorPicture([&](IGraphics& ui) { nextC = ui.GetControlWithTag(25)->GetRECT(); });
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(frame_.eventHandlers(), 1u);
    EXPECT_EQ(frame_.timers(), 1u);

    const PixelImage shown = windowPixels();
    ASSERT_EQ(shown.width, expected.width);
    ASSERT_EQ(shown.height, expected.height);
    int differing = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (shown.Row(y)[x] != (expected.Row(y)[x] & 0xFFFFFF)) ++differing;
    EXPECT_EQ(differing, 0) << std::hex << shown.Row(100)[100] << " " << expected.Row(100)[100];

    // Slot 0 holds the first of two files; its next arrow steps to the second.
    host::testing::TemporaryFolder folder;
    for (const char* name : {"a.wav", "b.wav"})
        ASSERT_TRUE(host::testing::writeTestSample(folder.file(name), host::testing::makeTestSample(1, 100)));
    ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{0, folder.file("a.wav")}})));
    ASSERT_TRUE(instance_->setupProcessing(48000, 512, kSample32));
    click(static_cast<int>((nextC.L + nextC.R) / 2), static_cast<int>((nextC.T + nextC.B) / 2));
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(instance_->saveState(saved));
    EXPECT_EQ(saved, host::testing::stateWithSlots({{0, folder.file("b.wav")}}));

    // Closed: nothing of it is left with the host's run loop.
    view_->removed();
    EXPECT_EQ(frame_.eventHandlers(), 0u);
    EXPECT_EQ(frame_.timers(), 0u);
    view_->release();
    view_ = nullptr;
}

// The note key runs the desktop's chooser (here a stand-in zenity that answers after a while) without
// holding up the host's UI thread, opens it in the slot's folder with the audio types, and loads the
// pick; a cancel keeps the file.
TEST_F(EditorX11, TheNoteKeyAsksTheDesktopsChooserWithoutBlockingTheHost) {
    host::testing::TemporaryFolder folder;
    for (const char* name : {"a.wav", "b.wav"})
        ASSERT_TRUE(host::testing::writeTestSample(folder.file(name), host::testing::makeTestSample(1, 100)));
    const std::string bin = folder.makeFolder("bin");
    const std::string arguments = folder.file("arguments.txt");
    const auto fakeZenity = [&](const std::string& answer, int status) {
        std::ofstream(bin + "/zenity")
            << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << arguments << "'\nsleep 1\n"
            << "printf '%s\\n' '" << answer << "'\nexit " << status << "\n";
        std::filesystem::permissions(bin + "/zenity", std::filesystem::perms::owner_all);
    };
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{0, folder.file("a.wav")}})));
    ASSERT_TRUE(instance_->setupProcessing(48000, 512, kSample32));
    IRECT noteC;
    compositorPicture([&](IGraphics& ui) { noteC = ui.GetControlWithTag(1)->GetRECT(); });
    ASSERT_NO_FATAL_FAILURE(open());
    const auto savedPath = [&] {
        EXPECT_TRUE(host::testing::waitForLoads(*instance_));
        std::vector<uint8_t> saved;
        EXPECT_TRUE(instance_->saveState(saved));
        return saved;
    };

    const struct {
        const char* answer;
        int status;
        const char* expected;
    } cases[] = {{"b.wav", 0, "b.wav"}, {"a.wav", 1, "b.wav"}, {"a.wav", 0, "a.wav"}}; // pick, cancel, pick
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " " + std::to_string(c.status));
        fakeZenity(folder.file(c.answer), c.status);
        const auto pressed = std::chrono::steady_clock::now();
        click(static_cast<int>((noteC.L + noteC.R) / 2), static_cast<int>((noteC.T + noteC.B) / 2));
        // The click came back while the chooser is still open.
        EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(900));
        frame_.pump(std::chrono::milliseconds(1500));
        EXPECT_EQ(savedPath(), host::testing::stateWithSlots({{0, folder.file(c.expected)}}));
        std::ifstream given(arguments);
        const std::string text{std::istreambuf_iterator<char>(given), std::istreambuf_iterator<char>()};
        EXPECT_NE(text.find("--filename=" + folder.path() + "/\n"), std::string::npos) << text;
        EXPECT_NE(text.find("--file-filter=Audio files | *.wav *.aif "), std::string::npos) << text;
    }
    setenv("PATH", path.c_str(), 1);
}

// Our host program shows the same in a window of its own.
TEST_F(EditorX11, TheHostProgramsScreenshotIsWhatTheCompositorDraws) {
    const PixelImage expected = compositorPicture([](IGraphics&) {});
    host::testing::TemporaryFolder folder;
    const std::string png = folder.file("editor.png");
    const host::testing::ChildResult child = host::testing::runChildProcess(
        host::testing::hostProgramPath(), {"screenshot", host::testing::pluginModulePath(), png});
    ASSERT_EQ(child.exitCode, 0) << child.output;
    std::ifstream file(png, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const PixelImage shown = DecodePng(bytes.data(), bytes.size());
    ASSERT_EQ(shown.width, expected.width);
    ASSERT_EQ(shown.height, expected.height);
    int differing = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if ((shown.Row(y)[x] & 0xFFFFFF) != (expected.Row(y)[x] & 0xFFFFFF)) ++differing;
    EXPECT_EQ(differing, 0);
}

} // namespace
