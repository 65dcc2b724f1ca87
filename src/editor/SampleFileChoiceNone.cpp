#include "SampleFileChoice.h"

std::optional<WideString> chooseSampleFileFrom(const WideString&) {
    return std::nullopt;
}
