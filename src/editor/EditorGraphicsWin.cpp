// On Windows the editor is a window whose bitmaps are resources of the plug-in's module.
#include "EditorLayout.h"

#include "framework/IPluginBase.h"
#include "framework/clap/GraphicsClapView.h"
#include "framework/graphics/IGraphicsWin.h"
#include "framework/vst3/GraphicsPlugView.h"
#include "platform/ModuleFile.h"

IGraphics* createEditorGraphics(IPluginBase& plugin) {
    auto* graphics = new IGraphicsWin(plugin, kEditorWidth, kEditorHeight, kEditorFPS, kEditorInitialScale);
    graphics->SetWinModuleHandle(platform::moduleHandle());
    return graphics;
}

vst3::IPlugView* createEditorView(IPlugVST3& plugin) {
    return new GraphicsPlugView(plugin);
}

ClapEditorView* createEditorView(IPlugCLAP& plugin) {
    return new GraphicsClapView(plugin);
}
