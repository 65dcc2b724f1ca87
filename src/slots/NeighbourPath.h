#pragma once
// Stepping a slot's path to the entry before or after it in its folder's listing.
#include "platform/WideString.h"

class FolderListings;

enum class StepDirection { Previous, Next };

// [loader, any number of threads] The path the slot takes next: a neighbouring entry of the folder that
// holds `path`, or `path` itself when there is none in that direction (no wrap-around), when `path` is
// not in the listing, or when the folder cannot be listed. Empty when `path` has an empty directory part.
// The folder's listing is kept for the next press while the folder stays as it was (process-wide).
WideString findNeighbourPath(const WideString& path, StepDirection direction);
// The same with listings kept in `listings`.
WideString findNeighbourPath(FolderListings& listings, const WideString& path, StepDirection direction);
