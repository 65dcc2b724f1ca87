#include "SlotButtonNames.h"

#include "TessivarConfig.h"
#include "engine/NoteRender.h"
#include "framework/IPluginBase.h"

#include <string>

namespace {
const char* const kPitchClasses[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
static_assert(sizeof kPitchClasses / sizeof *kPitchClasses == kNumNoteSlots);

struct ButtonKind {
    int firstParam;
    const char* title;
    const char* shortTitle; // fits narrow displays: "A# Prev" is the longest, 7 characters
};
const ButtonKind kButtonKinds[] = {
    {kFirstFolderButton, "Load File", "Load"},
    {kFirstPreviousButton, "Previous File", "Prev"},
    {kFirstNextButton, "Next File", "Next"},
};
} // namespace

void nameSlotButtonParams(IPluginBase& plugin) {
    for (const ButtonKind& kind : kButtonKinds) {
        for (int slot = 0; slot < kNumNoteSlots; ++slot) {
            const std::string pitchClass = kPitchClasses[slot];
            const std::string title = pitchClass + " " + kind.title;
            const std::string shortTitle = pitchClass + " " + kind.shortTitle;
            plugin.GetParam(kind.firstParam + slot)->SetNames(title.c_str(), shortTitle.c_str());
        }
    }
}
