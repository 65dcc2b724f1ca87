// Native builds have no window: the editor runs headless over the bitmaps in the source tree.
#include "EditorLayout.h"

#include "framework/graphics/IGraphicsHeadless.h"

IGraphics* createEditorGraphics(IPluginBase& plugin) {
    return new IGraphicsHeadless(plugin, kEditorWidth, kEditorHeight, kEditorFPS, kEditorInitialScale,
                                 TESSIVAR_RESOURCE_DIR);
}

vst3::IPlugView* createEditorView(IPlugVST3&) {
    return nullptr;
}
