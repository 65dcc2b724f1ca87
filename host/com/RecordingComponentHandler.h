#pragma once
// The host's component handler: records every edit the plug-in reports, for tests and diagnostics.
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

class RecordingComponentHandler : public HostObject<vst3::IComponentHandler> {
  public:
    vst3::tresult PLUGIN_API beginEdit(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API performEdit(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::tresult PLUGIN_API endEdit(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API restartComponent(vst3::int32 flags) override;

    // [any thread] What was recorded so far.
    std::vector<RecordedEdit> edits() const;

  private:
    void record(const RecordedEdit& edit);

    mutable std::mutex mutex_;
    std::vector<RecordedEdit> edits_;
};

} // namespace host
