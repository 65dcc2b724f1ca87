#pragma once
// The events of one process() call, in the order the host adds them.
#include "HostObject.h"
#include "vst3/Events.h"

#include <vector>

namespace host {

class HostEventList : public HostObject<vst3::IEventList> {
  public:
    HostEventList() { events_.reserve(256); }

    vst3::int32 PLUGIN_API getEventCount() override { return static_cast<vst3::int32>(events_.size()); }
    vst3::tresult PLUGIN_API getEvent(vst3::int32 index, vst3::Event& e) override;
    vst3::tresult PLUGIN_API addEvent(vst3::Event& e) override;

    void clear() { events_.clear(); }

  private:
    std::vector<vst3::Event> events_;
};

// Builders for the events a MIDI stream turns into.
vst3::Event makeNoteOn(vst3::int32 sampleOffset, int channel, int pitch, float velocity);
vst3::Event makeNoteOff(vst3::int32 sampleOffset, int channel, int pitch, float velocity);
vst3::Event makePolyPressure(vst3::int32 sampleOffset, int channel, int pitch, float pressure);

} // namespace host
