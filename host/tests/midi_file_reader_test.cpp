#include "MidiFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>

using host::MidiReadResult;
using host::readMidiFile;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes header(int format, int tracks, uint16_t division) {
    return {'M',
            'T',
            'h',
            'd',
            0,
            0,
            0,
            6,
            0,
            static_cast<uint8_t>(format),
            0,
            static_cast<uint8_t>(tracks),
            static_cast<uint8_t>(division >> 8),
            static_cast<uint8_t>(division & 0xFF)};
}

Bytes trackChunk(std::initializer_list<uint8_t> body) {
    Bytes out(8 + body.size());
    const uint8_t head[] = {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(body.size())};
    std::copy(std::begin(head), std::end(head), out.begin());
    std::copy(body.begin(), body.end(), out.begin() + 8);
    return out;
}

Bytes file(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

} // namespace

TEST(MidiFileReader, Format0RunningStatusAtDefaultTempo) {
    // 96 ticks per quarter at 120 bpm: 96 ticks = 0.5 s. Running status carries 0x90 on.
    const MidiReadResult result = readMidiFile(file(
        {header(0, 1, 96), trackChunk({0x00, 0x90, 36, 100, // note-on at 0
                                       0x60, 38, 90,        // running status: note-on at 96
                                       0x81, 0x40, 0xC1, 5, // 192 ticks later: program change (one data byte)
                                       0x00, 0xFF, 0x2F, 0x00})})); // end of track at 288 ticks
    ASSERT_TRUE(result.ok) << result.error;
    const auto& events = result.sequence.events;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].status, 0x90);
    EXPECT_EQ(events[0].data1, 36);
    EXPECT_DOUBLE_EQ(events[1].seconds, 0.5);
    EXPECT_EQ(events[1].status, 0x90);
    EXPECT_EQ(events[1].data1, 38);
    EXPECT_EQ(events[1].data2, 90);
    EXPECT_DOUBLE_EQ(events[2].seconds, 1.5);
    EXPECT_EQ(events[2].status, 0xC1);
    EXPECT_EQ(events[2].data1, 5);
    EXPECT_DOUBLE_EQ(result.sequence.endSeconds, 1.5);
}

TEST(MidiFileReader, Format1TempoChangesInFirstTrackTimeTheOthers) {
    // Track 0: 60 bpm from tick 0, 240 bpm from tick 96. Track 1: notes at ticks 96 and 192.
    const MidiReadResult result =
        readMidiFile(file({header(1, 2, 96),
                           trackChunk({0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, // 1,000,000 us per quarter
                                       0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90, // 250,000 us per quarter
                                       0x00, 0xFF, 0x2F, 0x00}),
                           trackChunk({0x60, 0x90, 40, 1, 0x60, 0x80, 40, 0, 0x00, 0xFF, 0x2F, 0x00})}));
    ASSERT_TRUE(result.ok) << result.error;
    const auto& events = result.sequence.events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_DOUBLE_EQ(events[0].seconds, 1.0);
    EXPECT_DOUBLE_EQ(events[1].seconds, 1.25);
    EXPECT_EQ(result.sequence.format, 1);
    EXPECT_EQ(result.sequence.trackCount, 2);
}

TEST(MidiFileReader, MergedTracksKeepFileOrderAtEqualTimes) {
    const MidiReadResult result =
        readMidiFile(file({header(1, 2, 96), trackChunk({0x10, 0x90, 36, 1, 0x00, 0xFF, 0x2F, 0x00}),
                           trackChunk({0x10, 0x91, 37, 1, 0x00, 0xFF, 0x2F, 0x00})}));
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.sequence.events.size(), 2u);
    EXPECT_EQ(result.sequence.events[0].status, 0x90);
    EXPECT_EQ(result.sequence.events[1].status, 0x91);
}

TEST(MidiFileReader, SmpteDivisionCountsTicksInFrames) {
    // 25 frames per second, 40 ticks per frame: one tick is a millisecond, tempo does not matter.
    const MidiReadResult result =
        readMidiFile(file({header(0, 1, 0xE728), trackChunk({0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x87,
                                                             0x68, 0x90, 36, 1, 0x00, 0xFF, 0x2F, 0x00})}));
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.sequence.events.size(), 1u);
    EXPECT_DOUBLE_EQ(result.sequence.events[0].seconds, 1.0); // 1000 ticks
}

TEST(MidiFileReader, SkipsMetaSysExAndUnknownChunks) {
    const MidiReadResult result =
        readMidiFile(file({header(0, 1, 96),
                           {'X', 'x', 'x', 'x', 0, 0, 0, 1, 0},
                           trackChunk({0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7, // system exclusive
                                       0x00, 0xFF, 0x03, 0x02, 'h',  'i',  // track name
                                       0x00, 0xB0, 7,    100,  0x00, 0xE0, 0x00, 0x40})}));
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.sequence.events.size(), 2u);
    EXPECT_EQ(result.sequence.events[0].status, 0xB0);
    EXPECT_EQ(result.sequence.events[1].status, 0xE0);
    EXPECT_EQ(result.sequence.events[1].data2, 0x40);
}

TEST(MidiFileReader, RejectsBrokenFiles) {
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"not a MIDI file", {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}},
        {"format 2", file({header(2, 1, 96), trackChunk({0x00, 0xFF, 0x2F, 0x00})})},
        {"track count larger than the file", file({header(1, 2, 96), trackChunk({0x00, 0xFF, 0x2F, 0x00})})},
        {"chunk longer than the file", file({header(0, 1, 96), {'M', 'T', 'r', 'k', 0, 0, 0, 9, 0x00}})},
        {"data byte with no status", file({header(0, 1, 96), trackChunk({0x00, 36, 100})})},
        {"message cut off", file({header(0, 1, 96), trackChunk({0x00, 0x90, 36})})},
        {"delta time too long", file({header(0, 1, 96), trackChunk({0xFF, 0xFF, 0xFF, 0xFF, 0x7F})})},
        {"zero division", file({header(0, 1, 0), trackChunk({0x00, 0xFF, 0x2F, 0x00})})},
        {"zero tempo", file({header(0, 1, 96), trackChunk({0x00, 0xFF, 0x51, 0x03, 0, 0, 0})})},
        {"real-time status in a file", file({header(0, 1, 96), trackChunk({0x00, 0xF8})})},
    };
    for (const auto& c : cases) {
        const MidiReadResult result = readMidiFile(c.bytes);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_FALSE(result.error.empty()) << c.what;
    }
}
