#include "MidiFileReader.h"

#include <algorithm>

namespace host {

namespace {

constexpr uint32_t kDefaultMicrosecondsPerQuarter = 500000; // 120 beats per minute

enum class TimedKind { Channel, Tempo, TrackEnd };

struct TimedItem {
    uint64_t tick;
    TimedKind kind;
    MidiFileEvent event;       // Channel
    uint32_t microsPerQuarter; // Tempo
};

class ByteReader {
  public:
    ByteReader(const uint8_t* begin, const uint8_t* end) : pos_(begin), end_(end) {}
    bool atEnd() const { return pos_ >= end_; }
    size_t left() const { return static_cast<size_t>(end_ - pos_); }
    bool byte(uint8_t& out) {
        if (atEnd()) return false;
        out = *pos_++;
        return true;
    }
    bool peek(uint8_t& out) const {
        if (atEnd()) return false;
        out = *pos_;
        return true;
    }
    bool bigEndian(int size, uint32_t& out) {
        if (left() < static_cast<size_t>(size)) return false;
        out = 0;
        for (int i = 0; i < size; ++i)
            out = (out << 8) | *pos_++;
        return true;
    }
    // Variable-length quantity: at most four bytes, seven bits each.
    bool variableLength(uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!byte(b)) return false;
            out = (out << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool skip(size_t count) {
        if (left() < count) return false;
        pos_ += count;
        return true;
    }
    const uint8_t* position() const { return pos_; }

  private:
    const uint8_t* pos_;
    const uint8_t* end_;
};

int dataByteCount(uint8_t status) {
    return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
}

// Appends the track's events with their absolute ticks; returns an error text or empty.
std::string readTrack(ByteReader track, std::vector<TimedItem>& items) {
    uint64_t tick = 0;
    uint8_t runningStatus = 0;
    while (!track.atEnd()) {
        uint32_t delta;
        if (!track.variableLength(delta)) return "bad delta time";
        tick += delta;
        uint8_t first;
        if (!track.peek(first)) return "event missing after delta time";
        uint8_t status = first;
        if (first & 0x80) {
            track.skip(1);
        } else if (runningStatus == 0) {
            return "data byte without a status (no running status in effect)";
        } else {
            status = runningStatus;
        }

        // Running status survives meta and system-exclusive events: strictly they cancel it, but
        // files that rely on it play as intended and well-formed files never notice.
        if (status == 0xFF) {
            uint8_t type;
            uint32_t length;
            if (!track.byte(type) || !track.variableLength(length)) return "bad meta event";
            if (track.left() < length) return "meta event runs past the track end";
            if (type == 0x2F) {
                items.push_back({tick, TimedKind::TrackEnd, {}, 0});
                return {};
            }
            if (type == 0x51 && length == 3) {
                uint32_t micros = 0;
                track.bigEndian(3, micros); // length checked above
                if (micros == 0) return "tempo of zero microseconds per quarter note";
                items.push_back({tick, TimedKind::Tempo, {}, micros});
            } else {
                track.skip(length);
            }
        } else if (status == 0xF0 || status == 0xF7) {
            uint32_t length;
            if (!track.variableLength(length) || !track.skip(length)) return "bad system-exclusive event";
        } else if (status >= 0xF0) {
            return "system message not allowed in a file";
        } else {
            runningStatus = status;
            MidiFileEvent event;
            event.status = status;
            uint8_t* data[] = {&event.data1, &event.data2};
            for (int i = 0; i < dataByteCount(status); ++i) {
                if (!track.byte(*data[i]) || (*data[i] & 0x80)) return "bad channel message data";
            }
            items.push_back({tick, TimedKind::Channel, event, 0});
        }
    }
    // A track without an end-of-track event still ends where its bytes do.
    items.push_back({tick, TimedKind::TrackEnd, {}, 0});
    return {};
}

// Seconds per tick for SMPTE time division (negative frames per second in the upper byte).
double smpteSecondsPerTick(uint16_t division) {
    const int framesPerSecond = -static_cast<int8_t>(division >> 8);
    const int ticksPerFrame = division & 0xFF;
    const double fps = framesPerSecond == 29 ? 30000.0 / 1001.0 : framesPerSecond;
    return 1.0 / (fps * ticksPerFrame);
}

} // namespace

MidiReadResult readMidiFile(const std::vector<uint8_t>& bytes) {
    MidiReadResult result;
    auto fail = [&result](const std::string& why) {
        result.ok = false;
        result.error = why;
        return result;
    };

    ByteReader file(bytes.data(), bytes.data() + bytes.size());
    uint32_t magic, headerLength, format, trackCount, division;
    if (!file.bigEndian(4, magic) || magic != 0x4D546864 /* MThd */ || !file.bigEndian(4, headerLength) ||
        headerLength < 6 || !file.bigEndian(2, format) || !file.bigEndian(2, trackCount) ||
        !file.bigEndian(2, division) || !file.skip(headerLength - 6)) {
        return fail("not a standard MIDI file (bad header)");
    }
    if (format > 1) return fail("MIDI file format " + std::to_string(format) + " is not supported");
    const bool smpte = (division & 0x8000) != 0;
    if (division == 0 || (smpte && (division & 0xFF) == 0)) return fail("bad time division");
    const int fps = smpte ? -static_cast<int8_t>(division >> 8) : 0;
    if (smpte && fps != 24 && fps != 25 && fps != 29 && fps != 30) return fail("bad SMPTE frame rate");

    std::vector<TimedItem> items;
    uint32_t tracksRead = 0;
    while (tracksRead < trackCount && !file.atEnd()) {
        uint32_t chunkType, chunkLength;
        if (!file.bigEndian(4, chunkType) || !file.bigEndian(4, chunkLength)) return fail("bad chunk header");
        if (file.left() < chunkLength) return fail("chunk runs past the end of the file");
        const uint8_t* chunk = file.position();
        file.skip(chunkLength);
        if (chunkType != 0x4D54726B /* MTrk */) continue; // unknown chunks are skipped
        const std::string error = readTrack(ByteReader(chunk, chunk + chunkLength), items);
        if (!error.empty()) return fail("track " + std::to_string(tracksRead) + ": " + error);
        ++tracksRead;
    }
    if (tracksRead < trackCount) return fail("file ends before all tracks were read");

    // Tracks play together: merge by tick, keeping file order for equal ticks.
    std::stable_sort(items.begin(), items.end(),
                     [](const TimedItem& a, const TimedItem& b) { return a.tick < b.tick; });

    const double ticksPerQuarter = smpte ? 0.0 : static_cast<double>(division);
    double secondsPerTick = smpte ? smpteSecondsPerTick(static_cast<uint16_t>(division))
                                  : kDefaultMicrosecondsPerQuarter * 1e-6 / ticksPerQuarter;
    double seconds = 0.0;
    uint64_t lastTick = 0;
    MidiSequence& sequence = result.sequence;
    for (const TimedItem& item : items) {
        seconds += static_cast<double>(item.tick - lastTick) * secondsPerTick;
        lastTick = item.tick;
        switch (item.kind) {
        case TimedKind::Tempo:
            if (!smpte) secondsPerTick = item.microsPerQuarter * 1e-6 / ticksPerQuarter;
            break;
        case TimedKind::Channel:
            sequence.events.push_back(item.event);
            sequence.events.back().seconds = seconds;
            break;
        case TimedKind::TrackEnd:
            break;
        }
        sequence.endSeconds = std::max(sequence.endSeconds, seconds);
    }
    sequence.format = static_cast<int>(format);
    sequence.trackCount = static_cast<int>(trackCount);
    result.ok = true;
    return result;
}

} // namespace host
