#include "RecordingComponentHandler.h"

namespace host {

using namespace vst3;

tresult PLUGIN_API RecordingComponentHandler::queryInterface(const TUID iid, void** obj) {
    if (obj && uidEquals(iid, IComponentHandler2::iid)) {
        addRef();
        *obj = static_cast<IComponentHandler2*>(this);
        return kResultOk;
    }
    if (obj && uidEquals(iid, IComponentHandler3::iid)) {
        addRef();
        *obj = static_cast<IComponentHandler3*>(this);
        return kResultOk;
    }
    return HostObject::queryInterface(iid, obj);
}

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

tresult PLUGIN_API RecordingComponentHandler::setDirty(TBool state) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state) ++dirtyMarks_;
    return kResultOk;
}

void RecordingComponentHandler::offerMenus(bool offer, std::function<void(RecordingContextMenu&)> onPopup) {
    std::lock_guard<std::mutex> lock(mutex_);
    offerMenus_ = offer;
    onPopup_ = std::move(onPopup);
}

IContextMenu* PLUGIN_API RecordingComponentHandler::createContextMenu(IPlugView* plugView,
                                                                      const ParamID* paramID) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!offerMenus_ || !plugView) return nullptr;
    ComPtr<RecordingContextMenu> menu = makeHostObject<RecordingContextMenu>(onPopup_);
    menus_.push_back({paramID ? std::optional<ParamID>(*paramID) : std::nullopt, menu});
    menu->addRef(); // the plug-in's reference
    return menu.get();
}

std::vector<RecordingComponentHandler::MenuRequest> RecordingComponentHandler::menus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return menus_;
}

int RecordingComponentHandler::dirtyMarks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dirtyMarks_;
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
