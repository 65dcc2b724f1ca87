#pragma once
// The saved state of an instance: 1.0, every parameter's plain value, then each slot's path as its
// UTF-16 code units followed by 0.0 — all little-endian doubles. No header, no version: the layout is
// fixed by the parameter and slot counts, and projects saved this way must keep loading.
#include "framework/IByteChunk.h"
#include "framework/IPluginBase.h"
#include "platform/WideString.h"
#include "slots/SlotCount.h"

#include <array>

using StatePaths = std::array<WideString, kNumNoteSlots>;

// Appends the state; false when the chunk cannot grow.
bool writeStateChunk(IByteChunk& chunk, const IPluginBase& plugin, const StatePaths& paths);

// Reads the state from `startPos`. Stored parameter values are applied where finite (clamped to their
// range). Returns the position after the last path, or -1 when the data ran out: then every path read
// so far is kept (the one cut off partially) and the rest are empty.
int readStateChunk(const IByteChunk& chunk, int startPos, IPluginBase& plugin, StatePaths& paths);
