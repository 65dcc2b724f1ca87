#pragma once
// The audio engine: note-ons restart their slot sample-accurately; every slot plays its sample once,
// unchanged, on its own stereo output pair.
#include "framework/IMidiQueue.h"
#include "framework/IPluginBase.h"
#include "slots/NoteSlot.h"
#include "slots/SlotCount.h"

#include <array>
#include <cstdint>

constexpr int kFirstSlotNote = 36; // slot i answers MIDI note 36 + i

using NoteSlots = std::array<NoteSlot, kNumNoteSlots>;

// [audio] Renders one block of `nFrames` into outputs[0..23] (slot k: channels 2k and 2k + 1; a slot
// whose channels are null is not heard: it plays on without a sample copied or written), applying
// the queued messages that fall inside the block, then moves the rest of the queue back in time; in the
// host's precision, 64- or 32-bit. The slots of `auditions` (bit k: slot k) start from their first frame
// at the block's first frame, as a note-on at offset 0 would start them. Allocation-free, lock-free, no
// system calls.
void renderNoteSlots(IMidiQueue& queue, NoteSlots& slots, double** outputs, int nFrames, uint32_t auditions = 0);
void renderNoteSlots(IMidiQueue& queue, NoteSlots& slots, float** outputs, int nFrames, uint32_t auditions = 0);
