#pragma once
// How many note slots an instance has: one for each pitch class, C to B. The outputs, the parameters,
// the saved state and the editor all follow it.
constexpr int kNumNoteSlots = 12;
