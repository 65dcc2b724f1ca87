#pragma once
// The audio engine: note-ons restart their slot sample-accurately; every slot plays its sample once,
// unchanged, on its own stereo output pair.
#include "framework/IMidiQueue.h"
#include "framework/IPluginBase.h"
#include "slots/NoteSlot.h"
#include "slots/SlotCount.h"

#include <array>

constexpr int kFirstSlotNote = 36; // slot i answers MIDI note 36 + i

using NoteSlots = std::array<NoteSlot, kNumNoteSlots>;

// [audio] Renders one block of `nFrames` into outputs[0..23] (slot k: channels 2k and 2k + 1), applying
// the queued messages that fall inside the block, then moves the rest of the queue back in time; in the
// host's precision, 64- or 32-bit. Allocation-free, lock-free, no system calls.
void renderNoteSlots(IMidiQueue& queue, NoteSlots& slots, double** outputs, int nFrames);
void renderNoteSlots(IMidiQueue& queue, NoteSlots& slots, float** outputs, int nFrames);
