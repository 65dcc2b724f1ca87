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

// Writes frames [from, to) of one slot.
template <typename Out> void renderSlot(NoteSlot& slot, Out* left, Out* right, int from, int to) {
    const Sample* playing = slot.sample();
    int out = from;
    if (playing && slot.playPosition < playing->frames) {
        const auto count =
            static_cast<int>(std::min<int64_t>(to - from, playing->frames - slot.playPosition));
        playRun(playing->values, slot.playPosition, left + from, right + from, count);
        slot.playPosition += count;
        out = from + count;
    }
    std::fill(left + out, left + to, Out(0));
    std::fill(right + out, right + to, Out(0));
}

template <typename Out> void render(IMidiQueue& queue, NoteSlots& slots, Out** outputs, int nFrames) {
    const DenormalInputsKept exactWidening;
    for (NoteSlot& slot : slots)
        slot.adoptLoadedSample();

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

void renderNoteSlots(IMidiQueue& queue, NoteSlots& slots, double** outputs, int nFrames) {
    render(queue, slots, outputs, nFrames);
}

void renderNoteSlots(IMidiQueue& queue, NoteSlots& slots, float** outputs, int nFrames) {
    render(queue, slots, outputs, nFrames);
}
