#include "SampleFileChoice.h"

#include "SampleFileChooser.h"

std::optional<WideString> chooseSampleFileFrom(const WideString& currentPath) {
    lastChosenPath.assign(reinterpret_cast<const wchar_t*>(currentPath.data()), currentPath.size());
    if (chooseSampleFile() != S_OK) return std::nullopt;
    return WideString(reinterpret_cast<const char16_t*>(lastChosenPath.data()), lastChosenPath.size());
}
