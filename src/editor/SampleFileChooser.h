#pragma once
// The Windows file-open dialog that picks a slot's sample file.
#include <string>

#include <shobjidl.h>
#include <windows.h>

// The path handed to and from the chooser: on entry the slot's current path, whose folder the dialog opens
// in; after a pick the picked file's full file-system path. One for the whole module, used on the UI thread.
extern std::wstring lastChosenPath;

// [UI] Shows the dialog modally, without an owner window. S_OK when a file was picked (lastChosenPath then
// holds its path); any failure, a cancel included, leaves lastChosenPath unchanged. Needs COM initialised on
// the calling thread, as hosts do on their UI thread.
HRESULT chooseSampleFile();

// [UI] Opens the dialog in `folder`. True to go on (the folder set, or left to the dialog when it is empty
// or the shell cannot find it); false when the shell rejects the folder.
bool setInitialFolder(IFileDialog* dialog, const std::wstring& folder);
