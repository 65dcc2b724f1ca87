#pragma once
// The host's component handler: records every edit the plug-in reports, and the times it says the project
// changed otherwise (setDirty), for tests and diagnostics. Its context menus (IComponentHandler3) are
// recording ones, kept for the test to look at and pick from; a handler made without menus has none.
#include "HostObject.h"
#include "RecordingContextMenu.h"
#include "vst3/EditController.h"

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace host {

struct RecordedEdit {
    enum Kind { Begin, Perform, End, Restart } kind;
    vst3::ParamID id;       // Restart: 0
    vst3::ParamValue value; // Perform: the normalized value; Restart: the flags
    bool operator==(const RecordedEdit& other) const {
        return kind == other.kind && id == other.id && value == other.value;
    }
};

class RecordingComponentHandler : public HostObject<vst3::IComponentHandler>,
                                  public vst3::IComponentHandler2,
                                  public vst3::IComponentHandler3 {
  public:
    // [UI] Whether createContextMenu gives out menus (on by default), and what each does inside its popup.
    void offerMenus(bool offer, std::function<void(RecordingContextMenu&)> onPopup = {});
    // --- FUnknown, shared by both interfaces ---
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override { return HostObject::addRef(); }
    vst3::uint32 PLUGIN_API release() override { return HostObject::release(); }

    // --- IComponentHandler ---
    vst3::tresult PLUGIN_API beginEdit(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API performEdit(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::tresult PLUGIN_API endEdit(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API restartComponent(vst3::int32 flags) override;

    // --- IComponentHandler2: only the project's modified mark ---
    vst3::tresult PLUGIN_API setDirty(vst3::TBool state) override;
    vst3::tresult PLUGIN_API requestOpenEditor(vst3::FIDString) override { return vst3::kNotImplemented; }
    vst3::tresult PLUGIN_API startGroupEdit() override { return vst3::kNotImplemented; }
    vst3::tresult PLUGIN_API finishGroupEdit() override { return vst3::kNotImplemented; }

    // --- IComponentHandler3 ---
    vst3::IContextMenu* PLUGIN_API createContextMenu(vst3::IPlugView* plugView,
                                                     const vst3::ParamID* paramID) override;

    // [UI] The menus given out so far, in order, and the parameter each was asked for (none: the
    // editor's).
    struct MenuRequest {
        std::optional<vst3::ParamID> param;
        ComPtr<RecordingContextMenu> menu;
    };
    std::vector<MenuRequest> menus() const;

    // [any thread] What was recorded so far.
    std::vector<RecordedEdit> edits() const;
    // [any thread] How often the plug-in marked the project modified.
    int dirtyMarks() const;

  private:
    void record(const RecordedEdit& edit);

    mutable std::mutex mutex_;
    std::vector<RecordedEdit> edits_;
    int dirtyMarks_ = 0;
    bool offerMenus_ = true;
    std::function<void(RecordingContextMenu&)> onPopup_;
    std::vector<MenuRequest> menus_;
};

} // namespace host
