#pragma once
// A plug-in base with Tessivar's configuration that records what the editor tells the host, for the
// editor tests (native and under Wine).
#include "framework/IPluginBase.h"
#include "plugin/TessivarConfig.h"

#include <functional>
#include <string>
#include <vector>

class RecordingPlugin : public IPluginBase {
  public:
    RecordingPlugin() : IPluginBase(InstanceInfo{}, makeTessivarConfig()) {}

    // "begin 13", "edit 13=1", "end 13", "menu 13"
    std::vector<std::string> events;
    // Runs inside the editor-side hook for changes from the user interface (the plug-in's commands).
    std::function<void(int paramIdx)> onUIChange;

    void OnParamChangeUI(int paramIdx, EParamSource source) override {
        if (source == kUI && onUIChange) onUIChange(paramIdx);
    }
    bool PromptHostContextMenu(int paramIdx, float, float) override {
        events.push_back("menu " + std::to_string(paramIdx));
        return false;
    }
    using IPluginBase::SetParameterValueFromHost;

  protected:
    void InformHostOfParamChange(int paramIdx, double value) override {
        events.push_back("edit " + std::to_string(paramIdx) + "=" + std::to_string(static_cast<int>(value)));
    }
    void BeginInformHostOfParamChange(int paramIdx) override {
        events.push_back("begin " + std::to_string(paramIdx));
    }
    void EndInformHostOfParamChange(int paramIdx) override {
        events.push_back("end " + std::to_string(paramIdx));
    }
};
