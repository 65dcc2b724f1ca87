#include "SampleFileChoice.h"

#include "SampleFileChooser.h"
#include "framework/graphics/IGraphicsWin.h"
#include "platform/ModuleReference.h"

// The dialog is modal: the pick is known before this returns.
void chooseSampleFileFrom(IGraphics* ui, const WideString& currentPath, SampleFileChosen done) {
    // The host may close the editor and unload the module while the dialog is open.
    const platform::ModuleReference keepLoaded;
    auto* window = dynamic_cast<IGraphicsWin*>(ui);
    const HWND owner = window ? static_cast<HWND>(window->DialogOwner()) : nullptr;
    lastChosenPath.assign(reinterpret_cast<const wchar_t*>(currentPath.data()), currentPath.size());
    if (chooseSampleFile(owner) != S_OK) {
        done(std::nullopt);
        return;
    }
    done(WideString(reinterpret_cast<const char16_t*>(lastChosenPath.data()), lastChosenPath.size()));
}
