#pragma once
// Plays a MIDI sequence through a CLAP instance offline, on an audio thread of its own, and writes one
// stereo WAV file per output port, as the VST3 render does.
#include "ClapInstance.h"
#include "MidiFileReader.h"
#include "RenderLoop.h"

namespace host {

// How the MIDI file's notes reach the plug-in: as the note port prefers, or in one dialect (CLAP note
// events, or MIDI messages). Whatever is not a note goes as MIDI, where the port takes MIDI.
enum class NoteDialect { Preferred, Clap, Midi };

// The instance must be fresh from ClapInstance::create, with its state (slot files) restored. The ports
// not asked for are switched off.
RenderResult renderClap(ClapInstance& instance, const MidiSequence& sequence, const RenderOptions& options,
                        NoteDialect dialect = NoteDialect::Preferred);

} // namespace host
