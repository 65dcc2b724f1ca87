#pragma once
// Process-wide state of the module behind its entry and exit functions (InitDll and ExitDll on Windows,
// ModuleEntry and ModuleExit on Linux). (The editor finds its embedded
// resources through the instance handle the library entry point records, so it works for hosts that
// never call InitDll too.)
namespace module {

// [any] InitDll, ModuleEntry: counts one entry.
bool enter();
// [any] ExitDll, ModuleExit: counts one exit; false when there have been more exits than entries.
bool exit();

} // namespace module
