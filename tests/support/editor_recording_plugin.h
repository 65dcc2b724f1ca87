#pragma once
// Plug-ins with Tessivar's configuration that record what the editor tells the host, and a host frame
// that records the sizes asked of it, for the editor tests (native and under Wine).
#include "framework/IPlugVST3.h"
#include "framework/IPluginBase.h"
#include "plugin/TessivarConfig.h"
#include "vst3/PlugView.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Base: IPluginBase for the editor on its own, IPlugVST3 for the editor in its VST3 view.
template <typename Base> class Recording : public Base {
  public:
    Recording() : Base(InstanceInfo{}, makeTessivarConfig()) {}

    // "begin 13", "edit 13=1", "end 13", "menu 13"
    std::vector<std::string> events;
    // Runs inside the editor-side hook for changes from the user interface (the plug-in's commands).
    std::function<void(int paramIdx)> onUIChange;
    // Runs inside the host's side of each event, once it is recorded (a host may close the editor there).
    std::function<void(const std::string& event)> onEvent;

    void OnParamChangeUI(int paramIdx, EParamSource source) override {
        if (source == kUI && onUIChange) onUIChange(paramIdx);
    }
    bool PromptHostContextMenu(int paramIdx, float, float) override {
        record("menu " + std::to_string(paramIdx));
        return false;
    }
    using Base::SetParameterValueFromHost;

  protected:
    void InformHostOfParamChange(int paramIdx, double value) override {
        record("edit " + std::to_string(paramIdx) + "=" + std::to_string(static_cast<int>(value)));
    }
    void BeginInformHostOfParamChange(int paramIdx) override { record("begin " + std::to_string(paramIdx)); }
    void EndInformHostOfParamChange(int paramIdx) override { record("end " + std::to_string(paramIdx)); }

  private:
    void record(std::string event) {
        events.push_back(event);
        if (onEvent) onEvent(event);
    }
};

using RecordingPlugin = Recording<IPluginBase>;

// Reference counted as a host holds it; tells when it is destroyed.
class RecordingVST3Plugin final : public Recording<IPlugVST3> {
  public:
    ~RecordingVST3Plugin() override {
        if (destroyed) *destroyed = true;
    }
    bool* destroyed = nullptr;
};

// The host's frame around the view: records each size the view asks for and the size the view reports
// meanwhile, and grants it unless told to refuse. Not counted: it outlives the views it is set on.
class RecordingFrame final : public vst3::IPlugFrame {
  public:
    std::vector<std::pair<int, int>> requests;
    std::vector<std::pair<int, int>> reportedWhileAsked; // the view's getSize inside each request
    bool refuse = false;
    // Runs inside each request, before the answer (a host may close the editor there).
    std::function<void()> whileAsked;

    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID, void** obj) override {
        *obj = nullptr;
        return vst3::kNoInterface;
    }
    vst3::uint32 PLUGIN_API addRef() override { return 1; }
    vst3::uint32 PLUGIN_API release() override { return 1; }
    vst3::tresult PLUGIN_API resizeView(vst3::IPlugView* view, vst3::ViewRect* size) override {
        requests.emplace_back(size->getWidth(), size->getHeight());
        vst3::ViewRect reported{};
        view->getSize(&reported);
        reportedWhileAsked.emplace_back(reported.getWidth(), reported.getHeight());
        if (whileAsked) whileAsked();
        if (refuse) return vst3::kResultFalse;
        return view->onSize(size);
    }
};
