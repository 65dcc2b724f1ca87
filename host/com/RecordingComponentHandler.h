#pragma once
// The host's component handler: records every edit the plug-in reports, and the times it says the project
// changed otherwise (setDirty), for tests and diagnostics.
#include "HostObject.h"
#include "vst3/EditController.h"

#include <mutex>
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
                                  public vst3::IComponentHandler2 {
  public:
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

    // [any thread] What was recorded so far.
    std::vector<RecordedEdit> edits() const;
    // [any thread] How often the plug-in marked the project modified.
    int dirtyMarks() const;

  private:
    void record(const RecordedEdit& edit);

    mutable std::mutex mutex_;
    std::vector<RecordedEdit> edits_;
    int dirtyMarks_ = 0;
};

} // namespace host
