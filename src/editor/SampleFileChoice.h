#pragma once
// The platform's sample file chooser as the button actions use it.
#include "ButtonActions.h"

// [UI] A SampleFileChooser. On Windows the file-open dialog, opened in the folder of `currentPath`; on
// Linux (the X11 editor) the desktop's chooser, through its portal or else a chooser program; elsewhere
// nothing is picked.
void chooseSampleFileFrom(IGraphics* ui, const WideString& currentPath, SampleFileChosen done);
