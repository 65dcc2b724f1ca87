#pragma once
// Which parameter a MIDI controller on an event bus and channel drives.
#include "Base.h"
#include "ParameterChanges.h"

namespace vst3 {

using CtrlNumber = int16;

// Controller numbers past the 128 MIDI controllers.
enum ControllerNumbers : CtrlNumber {
    kAfterTouch = 128,
    kPitchBend = 129,
    kCtrlProgramChange = 130,
    kCountCtrlNumber,
};

class IMidiMapping : public FUnknown {
  public:
    virtual tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                           CtrlNumber midiControllerNumber, ParamID& id) = 0;
    static constexpr TUID iid = VST3_UID(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
};

} // namespace vst3
