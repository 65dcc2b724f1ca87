#pragma once
// Presents a plug-in to a VST3 host as one single-component object.
// (Placeholder until the VST3 interfaces land: the plug-in facing half only.)
#include "IPluginBase.h"

class IPlugVST3 : public IPluginBase {
public:
    IPlugVST3(const InstanceInfo& info, const Config& config) : IPluginBase(info, config) {}
};
