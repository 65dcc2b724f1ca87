#pragma once
// The format wrapper the plug-in is built on: the same class derives from the VST3 wrapper in the VST3
// module (tessivar_plugin) and from the CLAP wrapper in the CLAP module (tessivar_plugin_clap, which
// defines TESSIVAR_PLUGIN_CLAP). A program links one of the two, never both.
#ifdef TESSIVAR_PLUGIN_CLAP
#include "framework/IPlugCLAP.h"
using PluginFormat = IPlugCLAP;
#else
#include "framework/IPlugVST3.h"
using PluginFormat = IPlugVST3;
#endif
