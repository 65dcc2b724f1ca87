#pragma once
// The units (parameter groups) the host sees: the root unit, and with MIDI input a unit for the
// MIDI-controller parameters holding one unit for MIDI channel 1.
#include <string>
#include <vector>

struct UnitDescription {
    int id;
    int parentId; // -1: none
    std::string name;
};

constexpr int kRootUnitID = 0;
constexpr int kMidiControllersUnitID = 2;
constexpr int kMidiChannel1UnitID = 3;

std::vector<UnitDescription> buildUnitList(bool midiIn);
