#include "HostEventList.h"

namespace host {

using namespace vst3;

tresult PLUGIN_API HostEventList::getEvent(int32 index, Event& e) {
    if (index < 0 || index >= getEventCount()) return kInvalidArgument;
    e = events_[static_cast<size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API HostEventList::addEvent(Event& e) {
    events_.push_back(e);
    return kResultOk;
}

namespace {
Event baseEvent(int32 sampleOffset, Event::EventTypes type) {
    Event e{};
    e.busIndex = 0;
    e.sampleOffset = sampleOffset;
    e.flags = Event::kIsLive;
    e.type = type;
    return e;
}
} // namespace

Event makeNoteOn(int32 sampleOffset, int channel, int pitch, float velocity) {
    Event e = baseEvent(sampleOffset, Event::kNoteOnEvent);
    e.noteOn = {static_cast<int16>(channel), static_cast<int16>(pitch), 0.0f, velocity, 0, -1};
    return e;
}

Event makeNoteOff(int32 sampleOffset, int channel, int pitch, float velocity) {
    Event e = baseEvent(sampleOffset, Event::kNoteOffEvent);
    e.noteOff = {static_cast<int16>(channel), static_cast<int16>(pitch), velocity, -1, 0.0f};
    return e;
}

Event makePolyPressure(int32 sampleOffset, int channel, int pitch, float pressure) {
    Event e = baseEvent(sampleOffset, Event::kPolyPressureEvent);
    e.polyPressure = {static_cast<int16>(channel), static_cast<int16>(pitch), pressure, -1};
    return e;
}

} // namespace host
