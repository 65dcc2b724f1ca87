#include "NoteRender.h"

#include <algorithm>

namespace {

// Split interleaved frames into the two output channels. The pointers never overlap (the sample is the
// slot's own, the outputs the host's), which lets the compiler vectorise the loop.
void deinterleave(const double* __restrict in, int stride, double* __restrict left, double* __restrict right,
                  int64_t count) {
    if (stride == 2) {
        for (int64_t i = 0; i < count; ++i) {
            left[i] = in[2 * i];
            right[i] = in[2 * i + 1];
        }
    } else {
        for (int64_t i = 0; i < count; ++i) {
            left[i] = in[stride * i];
            right[i] = in[stride * i + 1];
        }
    }
}

void applyMessage(const IMidiMsg& msg, NoteSlots& slots) {
    // Velocity and channel play no part: any note-on of a slot's note restarts it.
    if (msg.StatusMsg() != IMidiMsg::kNoteOn) return;
    const int slot = msg.mData1 - kFirstSlotNote;
    if (slot >= 0 && slot < kNumNoteSlots) slots[static_cast<size_t>(slot)].restart();
}

// Writes frames [from, to) of one slot. Mono feeds both sides; wider files feed channels 0 and 1.
void renderSlot(NoteSlot& slot, sample* left, sample* right, int from, int to) {
    const Sample* playing = slot.sample();
    int out = from;
    if (playing && slot.playPosition < playing->frames) {
        const int64_t count = std::min<int64_t>(to - from, playing->frames - slot.playPosition);
        const int channels = playing->channels();
        const double* in = playing->samples.get() + slot.playPosition * channels;
        const int end = from + static_cast<int>(count);
        if (channels == 1) {
            std::copy(in, in + count, left + from);
            std::copy(in, in + count, right + from);
        } else {
            deinterleave(in, channels, left + from, right + from, count);
        }
        slot.playPosition += count;
        out = end;
    }
    std::fill(left + out, left + to, 0.0);
    std::fill(right + out, right + to, 0.0);
}

} // namespace

void renderNoteSlots(IMidiQueue& queue, NoteSlots& slots, sample** outputs, int nFrames) {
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
