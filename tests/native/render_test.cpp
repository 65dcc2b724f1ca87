// Note triggering and render, checked against a frame-by-frame model of the engine.
#include "plugin/TessivarConfig.h"
#include "support/RenderRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using testaudio::RenderRig;

namespace {

struct Block {
    int frames;
    std::vector<IMidiMsg> messages;
};

struct SlotFile {
    int channels;
    int frames;
};

// The engine as a musician describes it: walk every frame, apply due note-ons, emit one file frame.
class ReferenceEngine {
  public:
    explicit ReferenceEngine(const std::map<int, SlotFile>& files) : mFiles(files) {
        for (const auto& [slot, file] : files)
            mPosition[slot] = file.frames;
    }

    // Expected outputs of one block, channel-major like RenderRig::out.
    std::vector<std::vector<double>> render(const Block& block) {
        for (const IMidiMsg& msg : block.messages) {
            auto at = std::upper_bound(mQueue.begin(), mQueue.end(), msg.mOffset,
                                       [](int offset, const IMidiMsg& m) { return offset < m.mOffset; });
            mQueue.insert(at, msg);
        }
        std::vector<std::vector<double>> out(2 * kNumNoteSlots, std::vector<double>(block.frames, 0.0));
        for (int i = 0; i < block.frames; ++i) {
            while (!mQueue.empty() && mQueue.front().mOffset <= i) {
                const IMidiMsg msg = mQueue.front();
                mQueue.erase(mQueue.begin());
                if ((msg.mStatus & 0xF0) == 0x90 && msg.mData1 >= 36 && msg.mData1 <= 47 &&
                    mFiles.count(msg.mData1 - 36))
                    mPosition[msg.mData1 - 36] = 0;
            }
            for (auto& [slot, position] : mPosition) {
                const SlotFile& file = mFiles.at(slot);
                if (position >= file.frames) continue;
                const std::vector<double> values = RenderRig::ramp(file.channels, file.frames, slot);
                const auto base = static_cast<size_t>(position * file.channels);
                out[2 * slot][i] = values[base];
                out[2 * slot + 1][i] = values[base + (file.channels > 1 ? 1 : 0)];
                ++position;
            }
        }
        for (IMidiMsg& msg : mQueue)
            msg.mOffset -= block.frames;
        return out;
    }

  private:
    std::map<int, SlotFile> mFiles;
    std::map<int, int> mPosition;
    std::vector<IMidiMsg> mQueue;
};

IMidiMsg noteOn(int offset, int note, uint8_t status = 0x90, uint8_t velocity = 100) {
    return IMidiMsg(offset, status, static_cast<uint8_t>(note), velocity);
}

struct RenderCase {
    const char* name;
    std::map<int, SlotFile> files;
    std::vector<Block> blocks;
};

std::vector<IMidiMsg> burst(int count, int blockFrames) {
    std::vector<IMidiMsg> messages;
    for (int i = 0; i < count; ++i)
        messages.push_back(noteOn((i * 7) % blockFrames, 36 + i % 12));
    return messages;
}

std::vector<RenderCase> renderCases() {
    const SlotFile stereo100{2, 100};
    return {
        {"NoteAtOffset10", {{0, stereo100}}, {{64, {noteOn(10, 36)}}}},
        {"OtherNotesAndMessagesDoNothing",
         {{0, stereo100}, {11, stereo100}},
         {{64,
           {noteOn(1, 35), noteOn(2, 48), IMidiMsg(3, 0x80, 36, 0), IMidiMsg(4, 0xB0, 36, 127),
            IMidiMsg(5, 0xA0, 36, 90), IMidiMsg(6, 0xE0, 0, 64), IMidiMsg(7, 0xC0, 36, 0)}}}},
        {"AnyChannelAnyVelocity",
         {{1, stereo100}, {2, stereo100}, {3, stereo100}},
         {{64, {noteOn(3, 37, 0x9F), noteOn(9, 38, 0x90, 0), noteOn(12, 39, 0x95, 1)}}}},
        {"RetriggerMidPlay",
         {{0, stereo100}},
         {{64, {noteOn(5, 36), noteOn(30, 36)}}, {64, {noteOn(20, 36)}}}},
        {"OffsetsBeyondTheBlockCarryOver",
         {{0, stereo100}},
         {{32, {noteOn(40, 36), noteOn(32, 36)}}, {32, {}}}},
        {"FileEndsInsideABlock", {{1, {1, 20}}}, {{64, {noteOn(3, 37)}}, {64, {}}}},
        {"EmptyBlocksConsumeNothing",
         {{0, stereo100}},
         {{0, {noteOn(0, 36), noteOn(5, 36)}}, {0, {}}, {16, {}}}},
        {"SlotWithoutSampleStaysSilent", {{0, stereo100}}, {{64, {noteOn(0, 40), noteOn(1, 47)}}}},
        {"MonoOnBothSides", {{6, {1, 100}}}, {{64, {noteOn(0, 42)}}}},
        {"ThreeChannelsPlayTheFirstTwo", {{8, {3, 100}}}, {{64, {noteOn(2, 44)}}}},
        {"AllSlotsAtOnce",
         {{0, stereo100},
          {1, {1, 30}},
          {2, stereo100},
          {3, stereo100},
          {4, stereo100},
          {5, {1, 64}},
          {6, stereo100},
          {7, stereo100},
          {8, stereo100},
          {9, stereo100},
          {10, {4, 50}},
          {11, stereo100}},
         {{48, burst(12, 48)}, {48, {}}, {48, {}}}},
        {"BurstOf2000NoteOns",
         {{0, stereo100}, {5, {1, 30}}, {11, stereo100}},
         {{64, burst(2000, 64)}, {64, burst(600, 64)}}},
    };
}

class RenderTable : public ::testing::TestWithParam<RenderCase> {};

} // namespace

TEST_P(RenderTable, MatchesTheFrameByFrameModel) {
    const RenderCase& c = GetParam();
    RenderRig rig;
    for (const auto& [slot, file] : c.files)
        rig.loadSlot(slot, file.channels, RenderRig::ramp(file.channels, file.frames, slot));
    ReferenceEngine reference(c.files);
    for (size_t b = 0; b < c.blocks.size(); ++b) {
        for (const IMidiMsg& msg : c.blocks[b].messages)
            rig.plugin.ProcessMidiMsg(msg);
        rig.render(c.blocks[b].frames);
        const auto expected = reference.render(c.blocks[b]);
        for (int ch = 0; ch < 2 * kNumNoteSlots; ++ch)
            for (int i = 0; i < c.blocks[b].frames; ++i)
                ASSERT_EQ(rig.at(ch, i), expected[ch][i])
                    << "block " << b << " channel " << ch << " frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderTable, ::testing::ValuesIn(renderCases()),
                         [](const ::testing::TestParamInfo<RenderCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Render, NoteAtOffset10PlaysFileFrames0To53BitExact) {
    RenderRig rig;
    const std::vector<double> file = RenderRig::ramp(2, 100);
    rig.loadSlot(0, 2, file);
    rig.midi(10, 0x90, 36);
    rig.render(64);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rig.at(0, i), 0.0);
        EXPECT_EQ(rig.at(1, i), 0.0);
    }
    for (int i = 10; i < 64; ++i) {
        ASSERT_EQ(rig.at(0, i), file[2 * (i - 10)]) << i;
        ASSERT_EQ(rig.at(1, i), file[2 * (i - 10) + 1]) << i;
    }
}

TEST(Render, GainChangesNothing) {
    std::vector<std::vector<double>> outputs;
    for (double gain : {0.0, 100.0}) {
        RenderRig rig;
        rig.loadSlot(3, 2, RenderRig::ramp(2, 100));
        rig.plugin.GetParam(kGain)->Set(gain);
        rig.midi(0, 0x90, 39);
        rig.render(64);
        outputs.push_back(rig.out[6]);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_NE(outputs[0], std::vector<double>(64, 0.0));
}

TEST(Render, ALoadWhilePlayingLeavesTheSlotAtRest) {
    RenderRig rig;
    rig.loadSlot(2, 2, RenderRig::ramp(2, 100, 2));
    rig.midi(0, 0x90, 38);
    rig.render(16);
    EXPECT_NE(rig.at(4, 15), 0.0);
    rig.plugin.setSlotPath(2, rig.plugin.noteSlot(2).path()); // the same file again
    rig.settle();
    rig.render(16);
    EXPECT_EQ(rig.out[4], std::vector<double>(16, 0.0));
    rig.midi(3, 0x90, 38);
    rig.render(16);
    EXPECT_EQ(rig.at(4, 3), RenderRig::ramp(2, 100, 2)[0]);
}
