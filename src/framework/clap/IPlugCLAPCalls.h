#pragma once
// The C side of IPlugCLAP: the clap_plugin functions and the extension tables, each of which finds the
// instance in plugin_data, checks its arguments and forwards without letting an exception out.
#include "clap/Plugin.h"

class IPlugCLAP;

class IPlugCLAPCalls {
  public:
    // The clap_plugin of `self`.
    static clap::Plugin table(const clap::PluginDescriptor* descriptor, IPlugCLAP* self);
    // [any] The table of extension `id`, or null.
    static const void* extension(const IPlugCLAP& self, const char* id);
};
