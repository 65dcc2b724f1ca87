#pragma once
// What the editor's 36 buttons do to the note slots: a folder button picks a file for its slot, an
// arrow button steps its slot to the previous or next entry of the slot's folder.
#include "SlotCommands.h"
#include "framework/IPluginBase.h"
#include "platform/WideString.h"

#include <functional>
#include <optional>

class IGraphics;

// What the user picked: nothing when no file was (cancelled, or the chooser failed or was closed).
using SampleFileChosen = std::function<void(std::optional<WideString> picked)>;
// Asks the user for a sample file, starting in the folder of `currentPath`, and calls `done` once, on the
// UI thread: before it returns (Windows' modal dialog) or later, from the host's run loop through the
// open editor `ui` (a chooser that is another program, on Linux).
using SampleFileChooser =
    std::function<void(IGraphics* ui, const WideString& currentPath, SampleFileChosen done)>;

// [UI] The editor-side parameter-change hook of `plugin`, whose slots `slots` are: acts only on changes
// from the editor, and only when the parameter is a button (1..36) whose value is not 0. The folder
// button's command ends when its chooser is done (see above); the load it asks for goes on in the
// background.
void runButtonAction(IPluginBase& plugin, SlotCommands& slots, int paramIdx, EParamSource source,
                     const SampleFileChooser& choose);
