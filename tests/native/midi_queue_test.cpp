// The MIDI message queue: offset order, arrival order on ties, fixed storage, and the end-of-block flush.
#include "framework/IMidiQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<IMidiMsg> drain(IMidiQueue& queue) {
    std::vector<IMidiMsg> out;
    for (; !queue.Empty(); queue.Remove())
        out.push_back(queue.Peek());
    return out;
}
} // namespace

TEST(MidiQueue, KeepsOffsetOrderAndArrivalOrderOnTies) {
    IMidiQueue queue(64);
    const int offsets[] = {5, 3, 5, 1, 3, 9, 0};
    for (int i = 0; i < 7; ++i)
        queue.Add(IMidiMsg(offsets[i], 0x90, static_cast<uint8_t>(i), 1));
    const std::vector<int> expectedData1 = {6, 3, 1, 4, 0, 2, 5};
    const auto out = drain(queue);
    ASSERT_EQ(out.size(), 7u);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i].mData1, expectedData1[i]) << i;
}

TEST(MidiQueue, NeverGrowsAndCountsWhatAFullQueueDrops) {
    IMidiQueue queue(512);
    for (int i = 0; i < 2000; ++i)
        queue.Add(IMidiMsg(i % 64, 0x90, static_cast<uint8_t>(i % 128), 1));
    EXPECT_EQ(queue.GetSize(), 512);
    EXPECT_EQ(queue.ToDo(), 512);
    EXPECT_EQ(queue.Dropped(), 2000 - 512);
    int last = -1;
    for (const IMidiMsg& msg : drain(queue)) {
        EXPECT_GE(msg.mOffset, last);
        last = msg.mOffset;
    }
}

TEST(MidiQueue, ReusesConsumedSpace) {
    IMidiQueue queue(4);
    for (int i = 0; i < 4; ++i)
        queue.Add(IMidiMsg(i, 0x90, 36, 1));
    queue.Remove();
    queue.Remove();
    EXPECT_TRUE(queue.Add(IMidiMsg(7, 0x90, 36, 1)));
    EXPECT_EQ(queue.ToDo(), 3);
    EXPECT_EQ(queue.Dropped(), 0);
}

TEST(MidiQueue, FlushDropsConsumedMessagesAndMovesTheRestBack) {
    IMidiQueue queue(64);
    for (int offset : {2, 70, 130})
        queue.Add(IMidiMsg(offset, 0x90, 36, 1));
    queue.Remove();
    queue.Flush(64);
    const auto out = drain(queue);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].mOffset, 6);
    EXPECT_EQ(out[1].mOffset, 66);

    queue.Add(IMidiMsg(3, 0x80, 36, 0));
    queue.Flush(0);
    EXPECT_EQ(queue.Peek().mOffset, 3);
}
