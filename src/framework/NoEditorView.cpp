#include "EditorView.h"

// Builds without the Windows editor answer the host that there is no view.
vst3::IPlugView* createEditorView(IPlugVST3&) {
    return nullptr;
}
