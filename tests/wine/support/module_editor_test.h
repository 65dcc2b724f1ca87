#pragma once
// A host with the real module's editor open in a window of its own, on a UI thread as hosts run it (COM
// in a single-threaded apartment, which OLE's drag and drop and the file dialog need): an instance whose
// slot 3 (D#: note 39, output bus 3) holds kit\b.wav of a kit of three test samples (a, b and c.wav), its
// processing set up and started with bus 3 active.
#include "StateBuilder.h"
#include "editor_wine_desktop.h"
#include "module_tests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace moduletests {

class ModuleEditorTest : public ::testing::Test {
  public:
    static constexpr int kBlock = 64;
    static constexpr int kSampleFrames = 100;
    static constexpr int kSlot = 3;

  protected:
    void SetUp() override {
        ASSERT_EQ(editor_desktop::enterUiApartment(), "");
        comInitialised_ = true;
        kit_ = folder_.makeFolder("kit");
        for (int i = 0; i < 3; ++i) {
            samples_.push_back(host::testing::makeTestSample(i + 1, kSampleFrames));
            ASSERT_TRUE(host::testing::writeTestSample(kitFile(i), samples_.back()));
        }
        instance_ = newInstance();
        ASSERT_TRUE(instance_);
        ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{kSlot, kitFile(1)}})));
        ASSERT_TRUE(instance_->setupProcessing(44100.0, kBlock, kSample64)); // asks for b.wav
        BlockProcessorOptions options;
        options.blockSize = kBlock;
        options.symbolicSampleSize = kSample64;
        block_ = std::make_unique<BlockProcessor>(*instance_, options);
        ASSERT_TRUE(block_->activateBus(kOutput, kSlot, true));
        ASSERT_TRUE(instance_->start());
        openView();
    }

    void TearDown() override {
        closeView();
        block_.reset();
        instance_.reset();
        if (comInitialised_) CoUninitialize();
    }

    // A new editor in the host's window, once it has painted itself.
    void openView() {
        const editor_desktop::RetrievedMessages paints(WM_PAINT, host_.hwnd());
        view_ = instance_->controller()->createView("editor");
        ASSERT_NE(view_, nullptr);
        ASSERT_EQ(view_->attached(host_.hwnd(), kPlatformTypeHWND), kResultOk);
        editor_ = GetWindow(host_.hwnd(), GW_CHILD);
        ASSERT_NE(editor_, nullptr);
        ASSERT_TRUE(editor_desktop::pumpUntil([&] { return paints.count() > 0; }))
            << "the editor never painted";
    }

    void closeView() {
        if (!view_) return;
        view_->removed();
        view_->release();
        view_ = nullptr;
    }

    // kit\a.wav, kit\b.wav, kit\c.wav (UTF-8).
    std::string kitFile(int index) const {
        return (std::filesystem::u8path(kit_) / std::string(1, static_cast<char>('a' + index))).u8string() +
               ".wav";
    }

    // The slot's path as the saved state has it (UTF-8).
    std::string slotPath(int slot = kSlot) const {
        std::vector<uint8_t> bytes;
        PluginState state;
        EXPECT_TRUE(instance_->saveState(bytes));
        EXPECT_TRUE(parseState(bytes, state));
        return platform::toUtf8(state.slotPaths[static_cast<size_t>(slot)]);
    }

    host::testing::TemporaryFolder folder_{"tessivar-editor"};
    editor_desktop::HostWindow host_;
    std::string kit_;
    std::vector<TestSample> samples_;
    std::unique_ptr<PluginInstance> instance_;
    std::unique_ptr<BlockProcessor> block_;
    IPlugView* view_ = nullptr;
    HWND editor_ = nullptr;
    bool comInitialised_ = false;
};

} // namespace moduletests
