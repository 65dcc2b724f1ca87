#pragma once
// The editor's view, created when the host asks the edit controller for the view named "editor".
// Natively (and in Windows builds without the editor) NoEditorView.cpp provides a stand-in.
#include "vst3/PlugView.h"

class IPlugVST3;

// [UI] A new view for the plug-in's editor, reference count 1, or null when there is none.
vst3::IPlugView* createEditorView(IPlugVST3& plugin);
