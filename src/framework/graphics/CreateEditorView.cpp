// The editor's view for the Windows module (the native build links NoEditorView.cpp instead).
#include "GraphicsPlugView.h"
#include "framework/EditorView.h"

vst3::IPlugView* createEditorView(IPlugVST3& plugin) {
    return new GraphicsPlugView(plugin);
}
