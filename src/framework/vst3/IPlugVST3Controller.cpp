// The edit-controller side of the single-component object: parameters, the host's component handler,
// the editor view, units and the MIDI-controller mapping.
#include "framework/IPlugVST3.h"

#include "framework/vst3/AbiText.h"
#include "framework/vst3/HostMenuTarget.h"
#include "framework/vst3/NoExceptions.h"
#include "vst3/ContextMenu.h"

#include <cmath>
#include <cstring>

using namespace vst3;

// The component's own setState already took the state.
tresult PLUGIN_API IPlugVST3::setComponentState(IBStream* state) {
    return state ? kResultOk : kInvalidArgument;
}

int32 PLUGIN_API IPlugVST3::getParameterCount() {
    return mHostParams.count();
}

tresult PLUGIN_API IPlugVST3::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    return withoutExceptions([&] {
        HostParameter param;
        if (!mHostParams.describe(paramIndex, param)) return kInvalidArgument;
        info.id = param.id;
        copyToString128(param.title, info.title);
        copyToString128(param.shortTitle, info.shortTitle);
        copyToString128(param.units, info.units);
        info.stepCount = param.stepCount;
        info.defaultNormalizedValue = param.defaultNormalized;
        info.unitId = param.unitId;
        info.flags = param.canAutomate ? ParameterInfo::kCanAutomate : ParameterInfo::kNoFlags;
        return kResultOk;
    });
}

tresult PLUGIN_API IPlugVST3::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                    String128 string) {
    return withoutExceptions([&] {
        if (!string) return kInvalidArgument;
        std::string text;
        if (!mHostParams.displayText(id, valueNormalized, text)) return kResultFalse;
        copyToString128(text, string);
        return kResultOk;
    });
}

tresult PLUGIN_API IPlugVST3::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
    return withoutExceptions([&] {
        if (!string) return kInvalidArgument;
        return mHostParams.parseText(id, utf8FromField(string, 128), valueNormalized) ? kResultOk
                                                                                      : kResultFalse;
    });
}

ParamValue PLUGIN_API IPlugVST3::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
    return mHostParams.toPlain(id, valueNormalized);
}

ParamValue PLUGIN_API IPlugVST3::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    return mHostParams.toNormalized(id, plainValue);
}

ParamValue PLUGIN_API IPlugVST3::getParamNormalized(ParamID id) {
    return mHostParams.normalizedValue(id);
}

tresult PLUGIN_API IPlugVST3::setParamNormalized(ParamID id, ParamValue value) {
    return withoutExceptions([&] {
        if (!std::isfinite(value)) return kInvalidArgument;
        if (const int index = mHostParams.pluginParamIndex(id); index >= 0) {
            SetParameterValueFromHost(index, value);
            return kResultOk;
        }
        return mHostParams.setControllerValue(id, value) ? kResultOk : kResultFalse;
    });
}

tresult PLUGIN_API IPlugVST3::setComponentHandler(IComponentHandler* handler) {
    if (handler == mComponentHandler) return kResultOk;
    if (handler) handler->addRef();
    releaseComponentHandler();
    mComponentHandler = handler;
    return kResultOk;
}

IPlugView* PLUGIN_API IPlugVST3::createView(FIDString name) {
    if (!name || std::strcmp(name, "editor") != 0 || !HasUI() || !mMakeViewFunc) return nullptr;
    try {
        return mMakeViewFunc();
    } catch (...) {
        return nullptr;
    }
}

void IPlugVST3::InformHostOfParamChange(int paramIdx, double normalizedValue) {
    if (mComponentHandler) mComponentHandler->performEdit(static_cast<ParamID>(paramIdx), normalizedValue);
}

void IPlugVST3::BeginInformHostOfParamChange(int paramIdx) {
    if (mComponentHandler) mComponentHandler->beginEdit(static_cast<ParamID>(paramIdx));
}

void IPlugVST3::EndInformHostOfParamChange(int paramIdx) {
    if (mComponentHandler) mComponentHandler->endEdit(static_cast<ParamID>(paramIdx));
}

void IPlugVST3::InformHostOfStateChange() {
    IComponentHandler2* handler2 = nullptr;
    if (!mComponentHandler ||
        mComponentHandler->queryInterface(IComponentHandler2::iid, reinterpret_cast<void**>(&handler2)) !=
            kResultOk ||
        !handler2)
        return;
    handler2->setDirty(true);
    handler2->release();
}

namespace {

// The host's IComponentHandler3, with a reference, or null.
IComponentHandler3* componentHandler3(IComponentHandler* handler) {
    IComponentHandler3* handler3 = nullptr;
    if (!handler ||
        handler->queryInterface(IComponentHandler3::iid, reinterpret_cast<void**>(&handler3)) != kResultOk)
        return nullptr;
    return handler3;
}

} // namespace

bool IPlugVST3::PromptHostContextMenu(int paramIdx, float x, float y) {
    if (!mOpenView || !ValidParamIdx(paramIdx)) return false;
    IComponentHandler3* handler3 = componentHandler3(mComponentHandler);
    if (!handler3) return false;
    const ParamID id = static_cast<ParamID>(paramIdx);
    IContextMenu* menu = handler3->createContextMenu(mOpenView, &id);
    handler3->release();
    if (!menu) return false;
    const bool shown = menu->popup(static_cast<int32>(x), static_cast<int32>(y)) == kResultOk;
    menu->release();
    return shown;
}

bool IPlugVST3::PromptHostMenu(HostMenuItems items, float x, float y) {
    if (!mOpenView) return false;
    IComponentHandler3* handler3 = componentHandler3(mComponentHandler);
    if (!handler3) return false;
    // No parameter: a panel is none, and a host would offer a parameter's automation items for it.
    IContextMenu* menu = handler3->createContextMenu(mOpenView, nullptr);
    handler3->release();
    if (!menu) return false;
    if (!items.empty()) {
        auto* target = new HostMenuTarget(mAlive, std::move(items));
        target->addTo(*menu);
        target->release(); // the menu holds it now, as long as the host likes
    }
    const bool shown = menu->popup(static_cast<int32>(x), static_cast<int32>(y)) == kResultOk;
    menu->release();
    return shown;
}

// --- IEditController2: no knob modes, help or about box of our own ---

tresult PLUGIN_API IPlugVST3::setKnobMode(KnobMode) {
    return kResultFalse;
}
tresult PLUGIN_API IPlugVST3::openHelp(TBool) {
    return kResultFalse;
}
tresult PLUGIN_API IPlugVST3::openAboutBox(TBool) {
    return kResultFalse;
}

// --- IUnitInfo: units without program lists ---

int32 PLUGIN_API IPlugVST3::getUnitCount() {
    return static_cast<int32>(mUnits.size());
}

tresult PLUGIN_API IPlugVST3::getUnitInfo(int32 unitIndex, UnitInfo& info) {
    return withoutExceptions([&] {
        if (unitIndex < 0 || unitIndex >= getUnitCount()) return kInvalidArgument;
        const UnitDescription& unit = mUnits[static_cast<size_t>(unitIndex)];
        info.id = unit.id;
        info.parentUnitId = unit.parentId < 0 ? kNoParentUnitId : unit.parentId;
        copyToString128(unit.name, info.name);
        info.programListId = kNoProgramListId;
        return kResultOk;
    });
}

int32 PLUGIN_API IPlugVST3::getProgramListCount() {
    return 0;
}
tresult PLUGIN_API IPlugVST3::getProgramListInfo(int32, ProgramListInfo&) {
    return kInvalidArgument;
}
tresult PLUGIN_API IPlugVST3::getProgramName(ProgramListID, int32, String128) {
    return kInvalidArgument;
}
tresult PLUGIN_API IPlugVST3::getProgramInfo(ProgramListID, int32, CString, String128) {
    return kInvalidArgument;
}
tresult PLUGIN_API IPlugVST3::hasProgramPitchNames(ProgramListID, int32) {
    return kResultFalse;
}
tresult PLUGIN_API IPlugVST3::getProgramPitchName(ProgramListID, int32, int16, String128) {
    return kResultFalse;
}

UnitID PLUGIN_API IPlugVST3::getSelectedUnit() {
    return mSelectedUnit;
}

tresult PLUGIN_API IPlugVST3::selectUnit(UnitID unitId) {
    for (const UnitDescription& unit : mUnits)
        if (unit.id == unitId) {
            mSelectedUnit = unitId;
            return kResultOk;
        }
    return kInvalidArgument;
}

tresult PLUGIN_API IPlugVST3::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID&) {
    return kResultFalse;
}
tresult PLUGIN_API IPlugVST3::setUnitProgramData(int32, int32, IBStream*) {
    return kResultFalse;
}

// --- IMidiMapping: controllers of MIDI channel 1 on the one event input ---

tresult PLUGIN_API IPlugVST3::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                          CtrlNumber midiControllerNumber, ParamID& id) {
    if (busIndex != 0 || channel != 0 || midiControllerNumber < 0 ||
        midiControllerNumber >= kNumMidiControllerParams || mBuses.eventInputCount() == 0)
        return kResultFalse;
    id = kMidiControllerParamIDStart + static_cast<ParamID>(midiControllerNumber);
    return kResultOk;
}
