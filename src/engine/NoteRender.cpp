#include "NoteRender.h"

#include "DenormalInputs.h"
#include "RunCopy.h"

#include <algorithm>

namespace {

// Frames [position, position + count) of the kept channels; mono feeds both sides.
template <typename Out>
void playRun(const SampleValues& values, int64_t position, Out* left, Out* right, int count) {
    const int rightChannel = values.channels() - 1;
    switch (values.width()) {
    case SampleValues::Width::Int16:
        copyRun(values.shorts(0) + position, left, count);
        copyRun(values.shorts(rightChannel) + position, right, count);
        break;
    case SampleValues::Width::Float:
        copyRun(values.floats(0) + position, left, count);
        copyRun(values.floats(rightChannel) + position, right, count);
        break;
    case SampleValues::Width::Double:
        copyRun(values.doubles(0) + position, left, count);
        copyRun(values.doubles(rightChannel) + position, right, count);
        break;
    }
}

void applyMessage(const IMidiMsg& msg, NoteSlots& slots) {
    // Velocity and channel play no part: any note-on of a slot's note restarts it.
    if (msg.StatusMsg() != IMidiMsg::kNoteOn) return;
    const int slot = msg.mData1 - kFirstSlotNote;
    if (slot >= 0 && slot < kNumNoteSlots) slots[static_cast<size_t>(slot)].restart();
}

// Writes frames [from, to) of one slot; a slot that nobody hears (no channels) only moves on.
template <typename Out> void renderSlot(NoteSlot& slot, Out* left, Out* right, int from, int to) {
    const Sample* playing = slot.sample();
    int out = from;
    if (playing && slot.playPosition < playing->frames) {
        const auto count =
            static_cast<int>(std::min<int64_t>(to - from, playing->frames - slot.playPosition));
        if (left && right) playRun(playing->values, slot.playPosition, left + from, right + from, count);
        slot.playPosition += count;
        out = from + count;
    }
    if (!left || !right) return;
    std::fill(left + out, left + to, Out(0));
    std::fill(right + out, right + to, Out(0));
}

template <typename Out>
void render(IMidiQueue& queue, NoteSlots& slots, Out** outputs, int nFrames, uint32_t auditions) {
    const DenormalInputsKept exactWidening;
    for (NoteSlot& slot : slots)
        slot.adoptLoadedSample();
    // After the adoption: a click hears what the slot holds from this block on, as a note would.
    for (int k = 0; k < kNumNoteSlots; ++k)
        if (auditions & (1u << k)) slots[static_cast<size_t>(k)].restart();

    // Between two due messages every slot copies a contiguous run: the same result as walking the
    // block frame by frame, at a fraction of the cost.
    int frame = 0;
    while (frame < nFrames) {
        while (!queue.Empty() && queue.Peek().mOffset <= frame) {
            applyMessage(queue.Peek(), slots);
            queue.Remove();
        }
        const int runEnd = queue.Empty() ? nFrames : std::min(nFrames, queue.Peek().mOffset);
        for (int k = 0; k < kNumNoteSlots; ++k)
            renderSlot(slots[static_cast<size_t>(k)], outputs[2 * k], outputs[2 * k + 1], frame, runEnd);
        frame = runEnd;
    }
    queue.Flush(nFrames);
    for (NoteSlot& slot : slots)
        slot.showPlayhead();
}

} // namespace

void renderNoteSlots(IMidiQueue& queue, NoteSlots& slots, double** outputs, int nFrames, uint32_t auditions) {
    render(queue, slots, outputs, nFrames, auditions);
}

void renderNoteSlots(IMidiQueue& queue, NoteSlots& slots, float** outputs, int nFrames, uint32_t auditions) {
    render(queue, slots, outputs, nFrames, auditions);
}
