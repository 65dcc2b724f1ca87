#pragma once
// A file shown in the desktop's file manager. Windows: Explorer, with the file selected. Linux: the file
// manager that answers org.freedesktop.FileManager1 on the session bus, asked from a thread of ours with
// bounded waits; where none answers, xdg-open on the folder.
#include "WideString.h"

namespace platform {

// [UI] Shows `path` selected in its folder, or opens the folder when no file is at `path`. Returns at
// once: nothing here waits for the file manager.
void showInFileManager(const WideString& path);

} // namespace platform
