#include "PluginInstance.h"

#include "com/HostApplication.h"
#include "vst3/SlotStatus.h"

namespace host {

using namespace vst3;

namespace {

std::string text128(const String128 text) {
    size_t length = 0;
    while (length < 128 && text[length])
        ++length;
    return platform::toUtf8(WideString(text, length));
}

} // namespace

std::unique_ptr<PluginInstance> PluginInstance::create(const PluginModule& module, const TUID cid,
                                                       const WideString& hostName, std::string& error) {
    std::unique_ptr<PluginInstance> instance(new PluginInstance);
    PluginInstance& p = *instance;
    const ComPtr<IPluginFactory>& factory = module.factory();
    if (factory->createInstance(cid, IComponent::iid, p.component_.out()) != kResultOk || !p.component_) {
        error = "the factory created no component";
        return nullptr;
    }
    const ComPtr<HostApplication> context = makeHostObject<HostApplication>(hostName);
    if (p.component_->initialize(context.get()) != kResultOk) {
        error = "the component refused to initialise";
        return nullptr;
    }
    p.componentInitialized_ = true;
    p.processor_ = p.component_.as<IAudioProcessor>();
    if (!p.processor_) {
        error = "the component has no audio processor";
        return nullptr;
    }
    p.controller_ = p.component_.as<IEditController>();
    if (!p.controller_) {
        TUID controllerId{};
        if (p.component_->getControllerClassId(controllerId) != kResultOk ||
            factory->createInstance(controllerId, IEditController::iid, p.controller_.out()) != kResultOk ||
            !p.controller_ || p.controller_->initialize(context.get()) != kResultOk) {
            p.controller_.reset();
            error = "no edit controller";
            return nullptr;
        }
        p.separateController_ = true;
    }
    p.handler_ = makeHostObject<RecordingComponentHandler>();
    p.controller_->setComponentHandler(p.handler_.get());
    p.unitInfo_ = p.controller_.as<IUnitInfo>();
    p.midiMapping_ = p.controller_.as<IMidiMapping>();
    return instance;
}

PluginInstance::~PluginInstance() {
    stop();
    if (controller_) {
        controller_->setComponentHandler(nullptr);
        if (separateController_) controller_->terminate();
    }
    if (componentInitialized_) component_->terminate();
}

std::vector<BusDescription> PluginInstance::buses(MediaType type, BusDirection direction) const {
    std::vector<BusDescription> result;
    const int32 count = component_->getBusCount(type, direction);
    for (int32 i = 0; i < count; ++i) {
        BusInfo info{};
        if (component_->getBusInfo(type, direction, i, info) != kResultOk) continue;
        result.push_back({text128(info.name), info.channelCount, info.busType, info.flags});
    }
    return result;
}

std::vector<ParameterDescription> PluginInstance::parameters() const {
    std::vector<ParameterDescription> result;
    const int32 count = controller_->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo info{};
        if (controller_->getParameterInfo(i, info) != kResultOk) continue;
        result.push_back({info.id, text128(info.title), text128(info.shortTitle), text128(info.units),
                          info.stepCount, info.defaultNormalizedValue, info.unitId, info.flags});
    }
    return result;
}

std::vector<int32> PluginInstance::slotStatuses() const {
    std::vector<int32> result;
    if (const ComPtr<ISlotStatus> slots = component_.as<ISlotStatus>()) {
        for (int32 i = 0, count = slots->getSlotCount(); i < count; ++i)
            result.push_back(slots->getSlotStatus(i));
    }
    return result;
}

std::vector<UnitDescription> PluginInstance::units() const {
    std::vector<UnitDescription> result;
    if (!unitInfo_) return result;
    const int32 count = unitInfo_->getUnitCount();
    for (int32 i = 0; i < count; ++i) {
        UnitInfo info{};
        if (unitInfo_->getUnitInfo(i, info) != kResultOk) continue;
        result.push_back({info.id, info.parentUnitId, text128(info.name), info.programListId});
    }
    return result;
}

bool PluginInstance::saveState(std::vector<uint8_t>& bytes) const {
    const ComPtr<MemoryStream> stream = makeHostObject<MemoryStream>();
    if (component_->getState(stream.get()) != kResultOk) return false;
    bytes = stream->bytes();
    return true;
}

bool PluginInstance::restoreState(const std::vector<uint8_t>& bytes, MemoryStreamOptions options) const {
    const ComPtr<MemoryStream> stream = makeHostObject<MemoryStream>(bytes, options);
    if (component_->setState(stream.get()) != kResultOk) return false;
    if (separateController_) {
        const ComPtr<MemoryStream> again = makeHostObject<MemoryStream>(bytes, options);
        return controller_->setComponentState(again.get()) == kResultOk;
    }
    return true;
}

bool PluginInstance::setupProcessing(double sampleRate, int32 maxSamplesPerBlock, int32 symbolicSampleSize,
                                     int32 processMode) {
    ProcessSetup setup{processMode, symbolicSampleSize, maxSamplesPerBlock, sampleRate};
    return processor_->setupProcessing(setup) == kResultOk;
}

bool PluginInstance::activateBus(MediaType type, BusDirection direction, int32 index, bool state) {
    return component_->activateBus(type, direction, index, state) == kResultOk;
}

bool PluginInstance::start() {
    if (!active_) active_ = component_->setActive(true) == kResultOk;
    // Some plug-ins answer setProcessing with kNotImplemented; they process all the same.
    if (active_ && !processing_) {
        const tresult result = processor_->setProcessing(true);
        processing_ = result == kResultOk || result == kNotImplemented;
    }
    return active_ && processing_;
}

void PluginInstance::stop() {
    if (processing_) processor_->setProcessing(false);
    processing_ = false;
    if (active_) component_->setActive(false);
    active_ = false;
}

} // namespace host
