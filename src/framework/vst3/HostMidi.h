#pragma once
// What the host sends in process() as short MIDI messages for the plug-in's MIDI message hook.
#include "framework/IMidiMsg.h"

// Note events: channel 0..15, pitch 0..127, velocity and pressure 0..1 (scaled by 127, truncated).
// False (no message) for a channel or pitch out of range.
bool noteOnMessage(int offset, int channel, int pitch, float velocity, IMidiMsg& out);
bool noteOffMessage(int offset, int channel, int pitch, IMidiMsg& out);
bool polyPressureMessage(int offset, int channel, int pitch, float pressure, IMidiMsg& out);

// A change of the parameter for controller 0..127 (control change), 128 (channel pressure) or
// 129 (pitch bend) on MIDI channel 1, normalized value 0..1. False for any other controller.
bool controllerMessage(int offset, int controller, double normalized, IMidiMsg& out);
