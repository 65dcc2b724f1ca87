/*
 * Translates the host's CLAP events into the short MIDI messages and parameter values the plug-in
 * works with. Each function first looks at the event's type, then has eventAs check space and size
 * before any field beyond the header is read.
 */
#include "EventInput.h"

#include "framework/vst3/HostMidi.h"

namespace {
template <typename Event> const Event* eventAs(const clap::EventHeader& header) {
    // Type numbers have their meaning only within a space, and an event shorter than the expected
    // struct would be read past its end.
    if (header.spaceId != clap::kCoreEventSpaceId || header.size < sizeof(Event)) return nullptr;
    return reinterpret_cast<const Event*>(&header);
}
} // namespace

bool midiMessageOf(const clap::EventHeader& event, int offset, IMidiMsg& out) {
    switch (event.type) {
    case clap::kEventNoteOn:
        if (const auto* note = eventAs<clap::EventNote>(event))
            return noteOnMessage(offset, note->channel, note->key, static_cast<float>(note->velocity), out);
        return false;
    case clap::kEventNoteOff:
        if (const auto* note = eventAs<clap::EventNote>(event))
            return noteOffMessage(offset, note->channel, note->key, out);
        return false;
    case clap::kEventMidi:
        if (const auto* midi = eventAs<clap::EventMidi>(event)) {
            // Channel messages only: system messages have no place in the queue.
            if (midi->data[0] < 0x80 || midi->data[0] >= 0xF0) return false;
            // MIDI data bytes carry seven bits. As an example, the bytes 0x92, 60, 0 are a note-on
            // for channel 2 at value 0 and so leave below as a note-off for key 60.
            const auto key = static_cast<uint8_t>(midi->data[1] & 0x7F);
            const auto value = static_cast<uint8_t>(midi->data[2] & 0x7F);
            // A note-on at velocity 0 is MIDI's running-status note-off: a key's release, not a strike.
            if ((midi->data[0] >> 4) == IMidiMsg::kNoteOn && value == 0)
                return noteOffMessage(offset, midi->data[0] & 0x0F, key, out);
            out = IMidiMsg(offset, midi->data[0], key, value);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool paramValueOf(const clap::EventHeader& event, uint32_t& paramId, double& value) {
    if (event.type != clap::kEventParamValue) return false;
    const auto* change = eventAs<clap::EventParamValue>(event);
    // In CLAP, -1 stands for "all". A change aimed at one note, key or channel is refused, as it
    // would otherwise move the parameter for every voice.
    if (!change || change->noteId != -1 || change->key != -1 || change->channel != -1) return false;
    paramId = change->paramId;
    value = change->value;
    return true;
}
