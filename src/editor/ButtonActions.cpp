#include "ButtonActions.h"

#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"
#include "plugin/Tessivar.h"
#include "plugin/TessivarConfig.h"
#include "slots/NeighbourPath.h"

namespace {

// The folder button's release: choose, put the button back to rest, load.
void chooseFileForSlot(Tessivar& plugin, int paramIdx, const SampleFileChooser& choose) {
    const auto slot = static_cast<uint8_t>(paramIdx - kFirstFolderButton);
    // Kept here rather than re-read from the chooser's module-wide path afterwards: another folder
    // command may run while this dialog is open and leave its own path there.
    const WideString currentPath = plugin.noteSlot(slot).path();
    const std::optional<WideString> picked = choose(currentPath);

    IGraphics* ui = GetUI(plugin);
    if (IControl* button = ui ? ui->GetControlWithTag(paramIdx) : nullptr) {
        button->SetValue(0.);
        button->SetDirty(true); // reports 0, which this hook ignores
    } else {
        // The host closed the editor while the dialog was open: report the rest value all the same, or
        // the host keeps 1 and the next editor shows the button pressed.
        plugin.SendParameterValueFromUI(paramIdx, 0.);
    }
    // A cancel reloads the current file: changes made to it on disk meanwhile are heard.
    plugin.setSlotPath(slot, picked ? *picked : currentPath);
}

void stepSlot(Tessivar& plugin, int slot, StepDirection direction) {
    const WideString next = findNeighbourPath(plugin.noteSlot(slot).path(), direction);
    // Also when nothing changed: the ends of the folder reload the current file.
    plugin.setSlotPath(static_cast<uint8_t>(slot), next);
}

} // namespace

void runButtonAction(Tessivar& plugin, int paramIdx, EParamSource source, const SampleFileChooser& choose) {
    if (source != kUI || paramIdx < kFirstFolderButton || paramIdx >= kNumParams) return;
    if (plugin.GetParam(paramIdx)->Value() == 0.0) return;

    if (paramIdx < kFirstPreviousButton)
        chooseFileForSlot(plugin, paramIdx, choose);
    else if (paramIdx < kFirstNextButton)
        stepSlot(plugin, paramIdx - kFirstPreviousButton, StepDirection::Previous);
    else
        stepSlot(plugin, paramIdx - kFirstNextButton, StepDirection::Next);
}
