#pragma once
// The paths a slot visits when one of its arrows is pressed again and again from `start`, until a press
// keeps the path (an end of the folder); `start` first.
#include "slots/NeighbourPath.h"

#include <vector>

inline std::vector<WideString> walkNeighbours(const WideString& start, StepDirection direction) {
    std::vector<WideString> visited{start};
    for (WideString step; (step = findNeighbourPath(visited.back(), direction)) != visited.back();)
        visited.push_back(step);
    return visited;
}
