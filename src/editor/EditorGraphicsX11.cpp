// On Linux the editor is an X11 window whose bitmaps and font are built into the plug-in's module.
#include "EditorLayout.h"

#include "framework/IPluginBase.h"
#include "framework/clap/GraphicsClapView.h"
#include "framework/graphics/IGraphicsX11.h"
#include "framework/vst3/GraphicsPlugView.h"

// The module's resources (src/resources), ended by an entry without a name.
extern "C" const EmbeddedResource tessivar_embedded_resources[];

IGraphics* createEditorGraphics(IPluginBase& plugin) {
    return new IGraphicsX11(plugin, kEditorWidth, kEditorHeight, kEditorFPS, kEditorInitialScale,
                            tessivar_embedded_resources, "Roboto-Regular");
}

vst3::IPlugView* createEditorView(IPlugVST3& plugin) {
    return new GraphicsPlugView(plugin);
}

ClapEditorView* createEditorView(IPlugCLAP& plugin) {
    return new GraphicsClapView(plugin);
}
