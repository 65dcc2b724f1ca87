#pragma once
// The small switch above the first panels that says whether the file an arrow steps to plays once it is in
// (the user's setting, UserSettings::hearSteps): a track with a knob, teal and to the right when on, and
// its label. It follows the setting, which another instance's editor may change, once a frame; a click
// turns it over for every instance and saves it. Drawn at the scale it is shown at. Threads: [UI].
#include "framework/graphics/FontFace.h"
#include "framework/graphics/IGraphicsStructs.h"
#include "framework/graphics/PixelImage.h"
#include "platform/WideString.h"

#include <cstdint>

class StepHearingSwitch {
  public:
    // Where it lies, in logical pixels.
    static constexpr IRECT kRect{37.f, 62.f, 167.f, 78.f};

    StepHearingSwitch();

    bool On() const { return mOn; }
    // Takes over a change of the setting; true when it is to be drawn again.
    bool Refresh();
    // The user clicked it: the setting turns over, and is saved.
    void Toggle();
    WideString Tooltip() const;

    // Its picture, w x h pixels for `scale`. Text is left out when there is no font.
    static PixelImage Paint(bool on, const FontFace* font, int w, int h, float scale);

  private:
    uint64_t mRevision;
    bool mOn;
};
