#pragma once
// Tessivar's own extension, queried from the component like any interface: what each note slot holds
// now. Hosts that do not know it never ask; our host program shows it.
#include "Base.h"

namespace vst3 {

class ISlotStatus : public FUnknown {
  public:
    enum Status : int32 {
        kNoSlot = -1, // the index names no slot
        kEmpty = 0,   // no file
        kLoading = 1, // a load is requested or running
        kLoaded = 2,  // the file is in memory
        kFailed = 3,  // the file could not be read or decoded; its path is kept
    };
    virtual int32 PLUGIN_API getSlotCount() = 0;
    virtual int32 PLUGIN_API getSlotStatus(int32 slot) = 0; // a Status
    static constexpr TUID iid = VST3_UID(0x6B1F4C2A, 0x93D84E57, 0xA0C2715E, 0x3D9B8F04);
};

} // namespace vst3
