#pragma once
// Reads a standard MIDI file (format 0 or 1) into one time-ordered list of channel messages, with
// tempo changes already applied: every event carries its time in seconds.
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct MidiFileEvent {
    double seconds = 0.0;
    uint8_t status = 0; // channel message status byte, 0x80 to 0xEF
    uint8_t data1 = 0;
    uint8_t data2 = 0; // 0 for the one-data-byte messages (program change, channel pressure)
};

struct MidiSequence {
    int format = 0;
    int trackCount = 0;
    std::vector<MidiFileEvent> events; // ascending time; equal times keep file order
    double endSeconds = 0.0;           // time of the latest end-of-track (or event)
};

struct MidiReadResult {
    bool ok = false;
    std::string error; // why reading failed, when !ok
    MidiSequence sequence;
};

MidiReadResult readMidiFile(const std::vector<uint8_t>& bytes);

} // namespace host
