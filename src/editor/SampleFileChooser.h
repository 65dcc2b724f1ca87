#pragma once
// The Windows file-open dialog that picks a slot's sample file.
#include <string>

#include <shobjidl.h>
#include <windows.h>

// The path handed to and from the chooser: on entry the slot's current path, whose folder the dialog opens
// in; after a pick the picked file's full file-system path. One for the whole module, used on the UI thread.
extern std::wstring lastChosenPath;

// [UI] Shows the dialog modally, owned by `owner` (the host's top-level window, disabled meanwhile; null
// for none). S_OK when a file was picked (lastChosenPath then holds its path); any failure, a cancel
// included, leaves lastChosenPath unchanged. A folder that the shell rejects, in whatever way, opens the
// default location. Needs COM initialised on the calling thread, as hosts do on their UI thread.
HRESULT chooseSampleFile(HWND owner = nullptr);

// The folder of a path: what comes before its last separator, with every '/' (a project saved on Linux, or
// written by hand) read as '\'; the whole path when it has none.
std::wstring directoryPart(std::wstring path);

// [UI] Opens the dialog in `folder`; false (the dialog then opens at its own default location) when the
// folder is empty or the shell rejects it.
bool setInitialFolder(IFileDialog* dialog, const std::wstring& folder);
