#pragma once
// Process-wide state of the module behind InitDll and ExitDll. (The editor finds its embedded
// resources through the instance handle the library entry point records, so it works for hosts that
// never call InitDll too.)
namespace module {

// [any] InitDll: counts one entry.
bool enter();
// [any] ExitDll: counts one exit; false when there have been more exits than entries.
bool exit();

} // namespace module
