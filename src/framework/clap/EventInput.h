#pragma once
// What the host's input events mean to the plug-in: notes (CLAP's own note events and the MIDI dialect)
// as short MIDI messages, and parameter values.
#include "clap/Events.h"
#include "framework/IMidiMsg.h"

// A note-on or note-off of the core space (channel 0..15, key 0..127: no wildcards) or a MIDI channel
// message, as a message at `offset`; false for anything else.
bool midiMessageOf(const clap::EventHeader& event, int offset, IMidiMsg& out);

// A parameter value event of the core space for the whole parameter (no note, key or channel); false for
// anything else.
bool paramValueOf(const clap::EventHeader& event, uint32_t& paramId, double& value);
