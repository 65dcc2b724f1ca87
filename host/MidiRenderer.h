#pragma once
// Plays a MIDI sequence through a VST3 plug-in instance offline and writes one stereo WAV file per output
// bus.
#include "MidiFileReader.h"
#include "PluginInstance.h"
#include "RenderLoop.h"

namespace host {

// The instance must be fresh from PluginInstance::create, with its state (slot files) restored. The
// buses not asked for stay inactive.
RenderResult renderMidi(PluginInstance& instance, const MidiSequence& sequence, const RenderOptions& options);

} // namespace host
