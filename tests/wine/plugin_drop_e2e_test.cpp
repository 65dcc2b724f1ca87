// Files dropped on the editor end to end: the real module loaded by our host, its editor attached to a
// window of ours, and a drag from the file manager played against the drop target the editor registered
// (OLE calls a target on its window's thread, as this test does). The slot loads the file, the host hears
// it and is told that the project changed; several files fill the slots that follow, and so do a folder's
// audio files; folders without any and data that are not files are refused.
#include "BlockProcessor.h"
#include "PluginInstance.h"
#include "StateBuilder.h"
#include "module_tests.h"
#include "platform/WideString.h"
#include "support/editor_wine_desktop.h"
#include "support/file_drop_source.h"
#include "support/module_editor_test.h"
#include "testing/PluginTestSupport.h"
#include "vst3/SlotStatus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <objbase.h>
#include <string>
#include <vector>

using namespace editor_desktop;
using namespace file_drop_source;
using namespace moduletests;

namespace {

// The centre of a slot's panel at draw scale 1.
POINT panelCentre(int slot) {
    return {72 + 80 * slot, 155};
}

class PluginDrop : public ModuleEditorTest {
  protected:
    // As Explorer names a file: the path itself, not the long form the plug-in opens it by.
    static std::wstring native(const std::string& utf8) {
        const WideString path = platform::fromUtf8(utf8);
        return std::wstring(path.begin(), path.end());
    }

    // Until no slot is loading any more (the loads run on the module's threads).
    bool settled() const { return host::testing::waitForLoads(*instance_); }

    DragResult drop(std::vector<std::wstring> paths, POINT at, bool textOnly = false,
                    std::optional<POINT> enterAt = {}) {
        IDataObject* data = new FileDataObject(std::move(paths), textOnly);
        const DragResult result = dragAndDrop(editor_, data, at, enterAt);
        data->Release();
        return result;
    }

    // Bus 3 after a note-on for 39 at frame 0: the first kSampleFrames frames, left channel.
    std::vector<double> playSlot() {
        Event note = host::makeNoteOn(0, 0, 36 + kSlot, 1.0f);
        block_->events().addEvent(note);
        std::vector<double> heard;
        for (int start = 0; start < 2 * kBlock; start += kBlock) {
            EXPECT_EQ(block_->process(kBlock), kResultOk);
            for (int f = 0; f < kBlock; ++f)
                heard.push_back(block_->output(kSlot, 0, f));
        }
        heard.resize(kSampleFrames);
        return heard;
    }
    std::vector<double> leftOf(const TestSample& sample) const {
        std::vector<double> left;
        for (int f = 0; f < kSampleFrames; ++f)
            left.push_back(sample.at(f, 0));
        return left;
    }
};

} // namespace

TEST_F(PluginDrop, AFileDroppedOnAColumnLoadsIntoItsSlotAndTheHostHearsOfIt) {
    ASSERT_EQ(playSlot(), leftOf(samples_[1]));
    const DragResult result = drop({native(kitFile(2))}, panelCentre(kSlot));
    EXPECT_EQ(result.entered, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(result.dropped, static_cast<DWORD>(DROPEFFECT_COPY));
    ASSERT_TRUE(settled());
    EXPECT_EQ(slotPath(kSlot), kitFile(2));
    EXPECT_EQ(instance_->slotStatuses().at(kSlot), ISlotStatus::kLoaded);
    EXPECT_EQ(instance_->componentHandler().dirtyMarks(), 1);
    EXPECT_TRUE(instance_->componentHandler().edits().empty()) << "no parameter changes";
    EXPECT_EQ(playSlot(), leftOf(samples_[2]));
    // Anywhere in the column: on its buttons too.
    drop({native(kitFile(0))}, {kSlot * 80 + 72, 330});
    ASSERT_TRUE(settled());
    EXPECT_EQ(slotPath(kSlot), kitFile(0));
    EXPECT_EQ(instance_->componentHandler().dirtyMarks(), 2);
}

TEST_F(PluginDrop, ThreeFilesFillTheSlotAndTheTwoAfterIt) {
    EXPECT_EQ(drop({native(kitFile(0)), native(kitFile(1)), native(kitFile(2))}, panelCentre(8)).dropped,
              static_cast<DWORD>(DROPEFFECT_COPY));
    ASSERT_TRUE(settled());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(slotPath(8 + i), kitFile(i));
        EXPECT_EQ(instance_->slotStatuses().at(static_cast<size_t>(8 + i)), ISlotStatus::kLoaded);
    }
    EXPECT_EQ(slotPath(kSlot), kitFile(1));
    EXPECT_EQ(slotPath(11), "");
    EXPECT_EQ(instance_->componentHandler().dirtyMarks(), 3);
}

TEST_F(PluginDrop, AFolderFillsTheSlotAndThoseAfterItWithItsAudioFilesInTheArrowsOrder) {
    std::ofstream(std::filesystem::u8path(kit_) / "notes.txt") << "not a sound";
    std::filesystem::create_directory(std::filesystem::u8path(kit_) / "sub.wav");
    const struct {
        int slot;
        std::vector<std::string> files; // into that slot and those after it
    } cases[] = {{4, {kitFile(0), kitFile(1), kitFile(2)}}, {10, {kitFile(0), kitFile(1)}}};
    int marks = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const DragResult result = drop({native(kit_)}, panelCentre(c.slot));
        EXPECT_EQ(result.entered, static_cast<DWORD>(DROPEFFECT_COPY));
        EXPECT_EQ(result.dropped, static_cast<DWORD>(DROPEFFECT_COPY));
        ASSERT_TRUE(settled());
        for (size_t i = 0; i < c.files.size(); ++i)
            EXPECT_EQ(slotPath(c.slot + static_cast<int>(i)), c.files[i]);
        EXPECT_EQ(instance_->componentHandler().dirtyMarks(), marks += static_cast<int>(c.files.size()));
    }
    EXPECT_EQ(slotPath(7), "");
}

TEST_F(PluginDrop, FoldersWithoutAudioFilesAndDataThatAreNotFilesAreRefused) {
    const std::string docs = folder_.makeFolder("docs");
    std::ofstream(std::filesystem::u8path(docs) / "notes.txt") << "not a sound";
    const std::wstring folder = native(docs);
    const struct {
        const char* what;
        std::vector<std::wstring> paths;
        bool textOnly;
    } cases[] = {{"a folder without audio files", {folder}, false},
                 {"an empty folder", {native(folder_.makeFolder("empty"))}, false},
                 {"a file and such a folder", {native(kitFile(0)), folder}, false},
                 {"a path as text", {native(kitFile(0))}, true},
                 {"no file at that path", {native(kitFile(7))}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DragResult result = drop(c.paths, panelCentre(kSlot), c.textOnly);
        EXPECT_EQ(result.entered, static_cast<DWORD>(DROPEFFECT_NONE)); // the no-drop cursor
        EXPECT_EQ(result.dropped, static_cast<DWORD>(DROPEFFECT_NONE));
    }
    ASSERT_TRUE(settled());
    EXPECT_EQ(slotPath(kSlot), kitFile(1));
    EXPECT_EQ(instance_->componentHandler().dirtyMarks(), 0);
    EXPECT_EQ(playSlot(), leftOf(samples_[1]));
}

TEST_F(PluginDrop, OnlyTheFilesADropUsesAreLookedAt) {
    // Dropped on slot 10, only the first two are used: a folder without audio files and a missing file
    // after them do not refuse the drop. Dropped on slot 9, the folder is the third name used and refuses
    // it; a drag refused there is still taken over slot 10.
    const std::vector<std::wstring> files = {native(kitFile(0)), native(kitFile(2)),
                                             native(folder_.makeFolder("empty")), native(kitFile(7))};
    EXPECT_EQ(drop(files, panelCentre(9)).dropped, static_cast<DWORD>(DROPEFFECT_NONE));
    ASSERT_TRUE(settled());
    EXPECT_EQ(slotPath(9), "");
    // Refused over slot 9, the same drag is still taken over slot 10.
    const DragResult result = drop(files, panelCentre(10), false, panelCentre(9));
    EXPECT_EQ(result.entered, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(result.dropped, static_cast<DWORD>(DROPEFFECT_COPY));
    ASSERT_TRUE(settled());
    EXPECT_EQ(slotPath(10), kitFile(0));
    EXPECT_EQ(slotPath(11), kitFile(2));
    EXPECT_EQ(instance_->componentHandler().dirtyMarks(), 2);
}
