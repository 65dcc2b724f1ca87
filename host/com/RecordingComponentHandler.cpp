#include "RecordingComponentHandler.h"

namespace host {

using namespace vst3;

tresult PLUGIN_API RecordingComponentHandler::beginEdit(ParamID id) {
    record({RecordedEdit::Begin, id, 0.0});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::performEdit(ParamID id, ParamValue valueNormalized) {
    record({RecordedEdit::Perform, id, valueNormalized});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::endEdit(ParamID id) {
    record({RecordedEdit::End, id, 0.0});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::restartComponent(int32 flags) {
    record({RecordedEdit::Restart, 0, static_cast<ParamValue>(flags)});
    return kResultOk;
}

std::vector<RecordedEdit> RecordingComponentHandler::edits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return edits_;
}

void RecordingComponentHandler::record(const RecordedEdit& edit) {
    std::lock_guard<std::mutex> lock(mutex_);
    edits_.push_back(edit);
}

} // namespace host
