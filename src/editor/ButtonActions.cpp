#include "ButtonActions.h"

#include "ParamIndices.h"
#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"

namespace {

// The folder button's release: choose, then put the button back to rest and load. The plug-in outlives
// a chooser that ends later: only the open editor, which holds the plug-in, calls back.
void chooseFileForSlot(IPluginBase& plugin, SlotCommands& slots, int paramIdx,
                       const SampleFileChooser& choose) {
    const int slot = paramIdx - kFirstFolderButton;
    // Kept here rather than re-read from the chooser's module-wide path afterwards: another folder
    // command may run while this dialog is open and leave its own path there.
    const WideString currentPath = slots.noteSlot(slot).path();
    choose(GetUI(plugin), currentPath,
           [&plugin, &slots, paramIdx, slot, currentPath](std::optional<WideString> picked) {
               IGraphics* ui = GetUI(plugin);
               if (IControl* button = ui ? ui->GetControlWithTag(paramIdx) : nullptr) {
                   button->SetValue(0.);
                   button->SetDirty(true); // reports 0, which this hook ignores
               } else {
                   // The host closed the editor while the dialog was open: report the rest value all the
                   // same, or the host keeps 1 and the next editor shows the button pressed.
                   plugin.SendParameterValueFromUI(paramIdx, 0.);
               }
               // A cancel reloads the current file: changes made to it on disk meanwhile are heard.
               slots.setSlotPath(slot, picked ? *picked : currentPath);
           });
}

} // namespace

void runButtonAction(IPluginBase& plugin, SlotCommands& slots, int paramIdx, EParamSource source,
                     const SampleFileChooser& choose) {
    if (source != kUI || paramIdx < kFirstFolderButton || paramIdx >= kNumParams) return;
    if (plugin.GetParam(paramIdx)->Value() == 0.0) return;

    if (paramIdx < kFirstPreviousButton)
        chooseFileForSlot(plugin, slots, paramIdx, choose);
    else if (paramIdx < kFirstNextButton)
        slots.stepSlot(paramIdx - kFirstPreviousButton, StepDirection::Previous);
    else
        slots.stepSlot(paramIdx - kFirstNextButton, StepDirection::Next);
}
