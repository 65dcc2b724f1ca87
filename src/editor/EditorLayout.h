#pragma once
// The editor: one fixed picture of 1024 x 384 logical pixels with a folder button per note slot, a
// previous-file button above and a next-file button below each, and a corner resizer.
#include "vst3/PlugView.h"

class ClapEditorView;
class IGraphics;
class IPluginBase;
class IPlugCLAP;
class IPlugVST3;

constexpr int kEditorWidth = 1024;
constexpr int kEditorHeight = 384;
constexpr int kEditorFPS = 60;
constexpr float kEditorInitialScale = 1.f;
constexpr float kEditorResizerSize = 20.f;

// [UI] A new graphics context for the plug-in's editor (the caller owns it): on Windows a window that
// takes its resources from the plug-in's module, natively a headless context over the resource folder.
IGraphics* createEditorGraphics(IPluginBase& plugin);

// [UI] A new VST3 view of the plug-in's editor (reference count 1) for the host's window: on Windows the
// framework's view, natively none (null), as there is no window to put it in.
vst3::IPlugView* createEditorView(IPlugVST3& plugin);
// [UI] The same for a CLAP host's window (the caller owns it); natively none (null).
ClapEditorView* createEditorView(IPlugCLAP& plugin);

// [UI] Fills a fresh context: background, 36 buttons tagged with their parameter index, corner resizer.
void layoutEditor(IGraphics* graphics);
