// The single-component object's identity, lifecycle, component and state entry points. Processing is in
// vst3/IPlugVST3Processor.cpp, the edit controller and its companions in vst3/IPlugVST3Controller.cpp.
#include "IPlugVST3.h"

#include "framework/vst3/AbiText.h"
#include "framework/vst3/NoExceptions.h"
#include "framework/vst3/StateFraming.h"
#include "vst3/HostApplication.h"

using namespace vst3;

namespace {
// The host's stream as the state framing reads and writes it.
class HostStream final : public StateStream {
  public:
    explicit HostStream(IBStream& stream) : mStream(stream) {}
    bool read(void* buffer, int size, int& got) override {
        int32 n = 0;
        const bool ok = mStream.read(buffer, size, &n) == kResultOk;
        got = n;
        return ok;
    }
    bool write(const void* data, int size, int& written) override {
        int32 n = 0;
        const bool ok = mStream.write(const_cast<void*>(data), size, &n) == kResultOk;
        written = n;
        return ok;
    }
    bool seekFromStart(int64_t pos) override {
        int64 result = 0;
        return mStream.seek(pos, kIBSeekSet, &result) == kResultOk;
    }

  private:
    IBStream& mStream;
};

// The name the host gives itself, empty when it does not say.
WideString hostName(FUnknown* context) {
    IHostApplication* host = nullptr;
    if (!context ||
        context->queryInterface(IHostApplication::iid, reinterpret_cast<void**>(&host)) != kResultOk || !host)
        return {};
    String128 name{};
    const bool named = host->getName(name) == kResultOk;
    host->release();
    if (!named) return {};
    name[127] = 0;
    return WideString(name);
}

BusLayout::Direction direction(BusDirection dir) {
    return dir == kInput ? BusLayout::kIn : BusLayout::kOut;
}
bool validDirection(BusDirection dir) {
    return dir == kInput || dir == kOutput;
}
} // namespace

IPlugVST3::IPlugVST3(const InstanceInfo& info, const Config& config) : IPluginBase(info, config) {}

IPlugVST3::~IPlugVST3() {
    releaseComponentHandler();
}

// --- FUnknown ---

tresult PLUGIN_API IPlugVST3::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!iid) return kInvalidArgument;
    // FUnknown and the plug-in base are reached through the component, as both bases occur twice.
    void* found = uidEquals(iid, vst3::IPluginBase::iid)
                      ? static_cast<IComponent*>(this)
                      : interfaceOf<IComponent, IAudioProcessor, IEditController, IEditController2, IUnitInfo,
                                    IMidiMapping, IConnectionPoint, IProcessContextRequirements,
                                    ChannelContext::IInfoListener>(this, iid);
    if (!found) found = queryExtension(iid);
    return handOut(*this, found, obj);
}

// --- IPluginBase ---

tresult PLUGIN_API IPlugVST3::initialize(FUnknown* context) {
    return withoutExceptions([&] {
        if (mInitialized) return kResultFalse;
        mKeepReadingAfterFailedRead = hostKeepsReadingAfterFailedRead(hostName(context));
        mBuses.build(GetChannelIO(), DoesMIDIIn());
        mHostParams.build(*this);
        mUnits = buildUnitList(DoesMIDIIn());
        mSelectedUnit = kRootUnitID;
        mInitialized = true;
        OnParamReset(kReset);
        return kResultOk;
    });
}

tresult PLUGIN_API IPlugVST3::terminate() {
    releaseComponentHandler();
    mInitialized = false;
    mActive = false;
    mProcessing = false;
    return kResultOk;
}

void IPlugVST3::releaseComponentHandler() {
    if (mComponentHandler) mComponentHandler->release();
    mComponentHandler = nullptr;
}

// --- IComponent ---

// A single component is its own controller: hosts find it by asking for IEditController.
tresult PLUGIN_API IPlugVST3::getControllerClassId(TUID) {
    return kNotImplemented;
}

tresult PLUGIN_API IPlugVST3::setIoMode(IoMode) {
    return kNotImplemented;
}

int32 PLUGIN_API IPlugVST3::getBusCount(MediaType type, BusDirection dir) {
    if (!validDirection(dir)) return 0;
    if (type == kAudio) return mBuses.audioBusCount(direction(dir));
    if (type == kEvent) return dir == kInput ? mBuses.eventInputCount() : 0;
    return 0;
}

tresult PLUGIN_API IPlugVST3::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
    return withoutExceptions([&] {
        if (!validDirection(dir)) return kInvalidArgument;
        if (type == kAudio) {
            const AudioBusDescription* audio = mBuses.audioBus(direction(dir), index);
            if (!audio) return kInvalidArgument;
            bus.mediaType = kAudio;
            bus.direction = dir;
            bus.channelCount = audio->channels;
            copyToString128(audio->name, bus.name);
            bus.busType = audio->main ? kMain : kAux;
            bus.flags = audio->defaultActive ? uint32{BusInfo::kDefaultActive} : 0u;
            return kResultOk;
        }
        if (type == kEvent && dir == kInput && index >= 0 && index < mBuses.eventInputCount()) {
            bus.mediaType = kEvent;
            bus.direction = kInput;
            bus.channelCount = 1;
            copyToString128(BusLayout::eventInputName(), bus.name);
            bus.busType = kMain;
            bus.flags = BusInfo::kDefaultActive;
            return kResultOk;
        }
        return kInvalidArgument;
    });
}

tresult PLUGIN_API IPlugVST3::getRoutingInfo(RoutingInfo&, RoutingInfo&) {
    return kNotImplemented;
}

tresult PLUGIN_API IPlugVST3::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
    if (!validDirection(dir)) return kInvalidArgument;
    // The audio thread reads the activation while processing runs.
    if (mProcessing) return kResultFalse;
    if (type == kAudio)
        return mBuses.setAudioBusActive(direction(dir), index, state != 0) ? kResultOk : kInvalidArgument;
    if (type == kEvent && dir == kInput && index >= 0 && index < mBuses.eventInputCount()) return kResultOk;
    return kInvalidArgument;
}

tresult PLUGIN_API IPlugVST3::setActive(TBool state) {
    return withoutExceptions([&] {
        if (!mInitialized) return kNotInitialized;
        const bool active = state != 0;
        if (active == mActive) return kResultOk;
        // The one wait of an activation, for the loads asked for before it (at set-up, by a state).
        if (active) OnBeforeProcessing();
        mActive = active;
        requestRest();
        return kResultOk;
    });
}

// --- Component state ---

tresult IPlugVST3::restoreComponentState(IBStream* state) {
    return withoutExceptions([&] {
        if (!state) return kInvalidArgument;
        HostStream stream(*state);
        if (!restoreFramedState(*this, stream, mKeepReadingAfterFailedRead)) return kResultFalse;
        // The host reads parameter values straight from the parameters, so only the editor is told.
        for (int i = 0; i < NParams(); ++i)
            SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized());
        return kResultOk;
    });
}

tresult IPlugVST3::saveComponentState(IBStream* state) {
    return withoutExceptions([&] {
        if (!state) return kInvalidArgument;
        HostStream stream(*state);
        return saveFramedState(*this, mBypassed.load(std::memory_order_relaxed), stream) ? kResultOk
                                                                                         : kResultFalse;
    });
}

// The controller keeps no state of its own; the component's state carries everything.
tresult IPlugVST3::restoreControllerState(IBStream* state) {
    return state ? kResultOk : kInvalidArgument;
}
tresult IPlugVST3::saveControllerState(IBStream* state) {
    return state ? kResultOk : kInvalidArgument;
}

// --- IConnectionPoint: a single component has no other half to talk to ---

tresult PLUGIN_API IPlugVST3::connect(IConnectionPoint* other) {
    return other ? kResultOk : kInvalidArgument;
}
tresult PLUGIN_API IPlugVST3::disconnect(IConnectionPoint* other) {
    return other ? kResultOk : kInvalidArgument;
}
tresult PLUGIN_API IPlugVST3::notify(IMessage* message) {
    return message ? kResultFalse : kInvalidArgument;
}

// --- IProcessContextRequirements: nothing of the transport is read ---

uint32 PLUGIN_API IPlugVST3::getProcessContextRequirements() {
    return 0;
}

// --- ChannelContext::IInfoListener: the channel's name and colour are not shown ---

tresult PLUGIN_API IPlugVST3::setChannelContextInfos(IAttributeList* list) {
    return list ? kResultOk : kInvalidArgument;
}
