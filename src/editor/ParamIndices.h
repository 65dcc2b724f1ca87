#pragma once
// The plug-in's parameters by index. Hosts store these indices (as parameter IDs) in their projects and
// the saved state holds the values in this order: never renumber them.
#include "slots/SlotCount.h"

enum TessivarParams {
    kGain = 0,
    kFirstFolderButton = 1,                                    // 1..12: choose a file for slot 0..11
    kFirstPreviousButton = kFirstFolderButton + kNumNoteSlots, // 13..24: step slot 0..11 back in its folder
    kFirstNextButton = kFirstPreviousButton + kNumNoteSlots,   // 25..36: step slot 0..11 on in its folder
    kNumParams = kFirstNextButton + kNumNoteSlots,             // 37
};
