#include "SampleFileChoice.h"

#include "SampleFileChooser.h"

// The dialog is modal: the pick is known before this returns.
void chooseSampleFileFrom(IGraphics*, const WideString& currentPath, SampleFileChosen done) {
    lastChosenPath.assign(reinterpret_cast<const wchar_t*>(currentPath.data()), currentPath.size());
    if (chooseSampleFile() != S_OK) {
        done(std::nullopt);
        return;
    }
    done(WideString(reinterpret_cast<const char16_t*>(lastChosenPath.data()), lastChosenPath.size()));
}
