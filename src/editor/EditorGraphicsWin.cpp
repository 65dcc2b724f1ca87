// On Windows the editor is a window whose bitmaps are resources of the plug-in's module.
#include "EditorLayout.h"

#include "platform/ModuleFile.h"
#include "platform/win32/IGraphicsWin.h"
#include "plugin/TessivarConfig.h"

IGraphics* createEditorGraphics(IPluginBase& plugin) {
    auto* graphics = new IGraphicsWin(plugin, kEditorWidth, kEditorHeight, kEditorFPS, kEditorInitialScale);
    graphics->SetWinModuleHandle(platform::moduleHandle());
    return graphics;
}
