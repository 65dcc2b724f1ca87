// A file whose name is no UTF-8 (Linux names are bytes): stepped to, loaded, saved and restored as
// itself, beside a name that the same bytes read as text would collapse into.
#include "plugin/Tessivar.h"
#include "slots/NeighbourPath.h"
#include "support/RenderRig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

WideString pathOf(const std::filesystem::path& file) {
    return platform::fromFileNameBytes(file.native());
}

double firstValueOfSlot0(testaudio::RenderRig& rig) {
    rig.midi(0, 0x90, 36);
    rig.render(8);
    return rig.at(0, 0);
}

} // namespace

TEST(FileNameBytes, ANameThatIsNoUtf8IsSteppedToLoadedSavedAndRestored) {
    testaudio::RenderRig rig;
    // Invalid and overlong bytes ("\xC0\xAF" once read as '/'), and their replacement characters.
    const std::string odd = "b\xFF\xC0\xAF.wav";
    const std::string replaced = "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.wav";
    const struct {
        std::string name;
        double value;
    } files[] = {{"a.wav", 0.25}, {odd, 0.5}, {replaced, 0.75}};
    for (const auto& f : files)
        ASSERT_TRUE(testaudio::writeValues(rig.folder / f.name, testaudio::Format::WavFloat, 1,
                                           std::vector<double>(16, f.value)));
    const WideString oddPath = pathOf(rig.folder / odd);
    ASSERT_NE(oddPath, pathOf(rig.folder / replaced));

    EXPECT_EQ(findNeighbourPath(pathOf(rig.folder / "a.wav"), StepDirection::Next), oddPath);
    EXPECT_EQ(findNeighbourPath(oddPath, StepDirection::Next), pathOf(rig.folder / replaced));
    EXPECT_EQ(findNeighbourPath(pathOf(rig.folder / replaced), StepDirection::Previous), oddPath);

    rig.plugin.setSlotPath(0, oddPath);
    rig.settle();
    EXPECT_EQ(firstValueOfSlot0(rig), 0.5);

    IByteChunk state;
    ASSERT_TRUE(rig.plugin.SerializeState(state));
    testaudio::RenderRig restored;
    ASSERT_EQ(restored.plugin.UnserializeState(state, 0), state.Size());
    restored.plugin.OnReset();
    restored.settle();
    EXPECT_EQ(restored.plugin.noteSlot(0).path(), oddPath);
    EXPECT_EQ(firstValueOfSlot0(restored), 0.5);
}
