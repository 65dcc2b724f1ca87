#include "ModuleState.h"

#include "platform/ModuleFile.h"

#include <atomic>

namespace module {

namespace {
std::atomic<int> gEntries{0};
std::atomic<void*> gEditorModule{nullptr};
} // namespace

bool enter() {
    if (gEntries.fetch_add(1) + 1 == 1) gEditorModule.store(platform::moduleHandle());
    return true;
}

bool exit() {
    return gEntries.fetch_sub(1) - 1 >= 0;
}

void* editorModuleHandle() {
    void* handle = gEditorModule.load();
    return handle ? handle : platform::moduleHandle();
}

} // namespace module
