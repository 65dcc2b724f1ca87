#pragma once
// Stepping a slot's path to the entry before or after it in its folder's listing.
#include "platform/WideString.h"

enum class StepDirection { Previous, Next };

// [UI] The path the slot takes next: a neighbouring entry of the folder that holds `path`, or `path` itself
// when there is none in that direction (no wrap-around), when `path` is not in the listing, or when the
// folder cannot be listed. Empty when `path` has an empty directory part. Reads the folder on every call.
WideString findNeighbourPath(const WideString& path, StepDirection direction);
