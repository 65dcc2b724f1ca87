#pragma once
// Events: every one starts with a header that gives its size, its frame within the block and its type.
// The host's input list is sorted by time; a plug-in pushes its own in time order.
#include "Base.h"

namespace clap {

struct EventHeader {
    uint32_t size; // of the whole event, header included
    uint32_t time; // frame within the block
    uint16_t spaceId;
    uint16_t type;
    uint32_t flags;
};

constexpr uint16_t kCoreEventSpaceId = 0;

// EventHeader::flags
constexpr uint32_t kEventIsLive = 1u << 0;
constexpr uint32_t kEventDontRecord = 1u << 1;

// EventHeader::type, in the core space.
enum EventType : uint16_t {
    kEventNoteOn = 0,
    kEventNoteOff = 1,
    kEventNoteChoke = 2,
    kEventNoteEnd = 3,
    kEventNoteExpression = 4,
    kEventParamValue = 5,
    kEventParamMod = 6,
    kEventParamGestureBegin = 7,
    kEventParamGestureEnd = 8,
    kEventTransport = 9,
    kEventMidi = 10,
    kEventMidiSysex = 11,
    kEventMidi2 = 12,
};

// Note on, off, choke and end. -1 in a field is "any" (wildcard).
struct EventNote {
    EventHeader header;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel; // 0 to 15
    int16_t key;     // 0 to 127
    double velocity; // 0 to 1
};

struct EventNoteExpression {
    EventHeader header;
    int32_t expressionId;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel;
    int16_t key;
    double value;
};

struct EventParamValue {
    EventHeader header;
    Id paramId;
    void* cookie;
    int32_t noteId; // -1 and the following -1 for the whole parameter
    int16_t portIndex;
    int16_t channel;
    int16_t key;
    double value; // plain value
};

struct EventParamMod {
    EventHeader header;
    Id paramId;
    void* cookie;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel;
    int16_t key;
    double amount;
};

struct EventParamGesture {
    EventHeader header;
    Id paramId;
};

using BeatTime = int64_t; // beats << 31
using SecTime = int64_t;  // seconds << 31

struct EventTransport {
    EventHeader header;
    uint32_t flags;
    BeatTime songPosBeats;
    SecTime songPosSeconds;
    double tempo;
    double tempoInc;
    BeatTime loopStartBeats;
    BeatTime loopEndBeats;
    SecTime loopStartSeconds;
    SecTime loopEndSeconds;
    BeatTime barStart;
    int32_t barNumber;
    uint16_t timeSignatureNumerator;
    uint16_t timeSignatureDenominator;
};

struct EventMidi {
    EventHeader header;
    uint16_t portIndex;
    uint8_t data[3];
};

struct EventMidiSysex {
    EventHeader header;
    uint16_t portIndex;
    const uint8_t* buffer;
    uint32_t size;
};

struct EventMidi2 {
    EventHeader header;
    uint16_t portIndex;
    uint32_t data[4];
};

// The host's events for a block (or a flush). [audio] in process, the flush's thread in a flush.
struct InputEvents {
    void* ctx;
    uint32_t (*size)(const InputEvents* list);
    const EventHeader* (*get)(const InputEvents* list, uint32_t index);
};

// Where the plug-in puts its own events; false when the host could not take one.
struct OutputEvents {
    void* ctx;
    bool (*tryPush)(const OutputEvents* list, const EventHeader* event);
};

} // namespace clap
