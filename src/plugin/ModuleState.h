#pragma once
// Process-wide state of the module behind InitDll and ExitDll.
namespace module {

// [any] InitDll: counts one entry; the first one takes the module's instance handle for the editor.
bool enter();
// [any] ExitDll: counts one exit; false when there have been more exits than entries.
bool exit();
// [UI] The module handle the editor finds its embedded resources with: the one InitDll took, or the
// instance handle for a host that never called InitDll.
void* editorModuleHandle();

} // namespace module
