#pragma once
// Titles of the slot buttons' parameters, as hosts list them (automation lanes, generic editors).
class IPluginBase;

// Names parameters 1..36 after their slot's pitch class and their button; kind, range and value stay.
void nameSlotButtonParams(IPluginBase& plugin);
