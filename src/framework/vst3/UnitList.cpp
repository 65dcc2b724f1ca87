#include "UnitList.h"

std::vector<UnitDescription> buildUnitList(bool midiIn) {
    std::vector<UnitDescription> units{{kRootUnitID, -1, "Root"}};
    if (midiIn) {
        units.push_back({kMidiControllersUnitID, kRootUnitID, "MIDI CCs"});
        units.push_back({kMidiChannel1UnitID, kMidiControllersUnitID, "CH" + std::to_string(1)});
    }
    return units;
}
