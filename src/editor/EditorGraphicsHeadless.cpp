// Native builds have no window: the editor runs headless over the bitmaps in the source tree and the
// system's Roboto, which the Windows module embeds.
#include "EditorLayout.h"

#include "framework/IPluginBase.h"
#include "framework/graphics/IGraphicsHeadless.h"

IGraphics* createEditorGraphics(IPluginBase& plugin) {
    return new IGraphicsHeadless(plugin, kEditorWidth, kEditorHeight, kEditorFPS, kEditorInitialScale,
                                 TESSIVAR_RESOURCE_DIR, {{"Roboto-Regular.ttf", TESSIVAR_FONT_FILE}});
}

vst3::IPlugView* createEditorView(IPlugVST3&) {
    return nullptr;
}

ClapEditorView* createEditorView(IPlugCLAP&) {
    return nullptr;
}
