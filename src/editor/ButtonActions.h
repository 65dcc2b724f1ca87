#pragma once
// What the editor's 36 buttons do to the note slots: a folder button picks a file for its slot, an
// arrow button steps its slot to the previous or next entry of the slot's folder.
#include "SlotCommands.h"
#include "framework/IPluginBase.h"
#include "platform/WideString.h"

#include <functional>
#include <optional>

// Asks the user for a sample file, starting in the folder of `currentPath`; nothing when no file was
// picked (cancelled, or the dialog failed).
using SampleFileChooser = std::function<std::optional<WideString>(const WideString& currentPath)>;

// [UI] The editor-side parameter-change hook of `plugin`, whose slots `slots` are: acts only on changes
// from the editor, and only when the parameter is a button (1..36) whose value is not 0. Returns once the
// command, modal chooser included, has finished; the load it asks for goes on in the background.
void runButtonAction(IPluginBase& plugin, SlotCommands& slots, int paramIdx, EParamSource source,
                     const SampleFileChooser& choose);
