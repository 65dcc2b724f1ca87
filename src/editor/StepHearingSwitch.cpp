#include "StepHearingSwitch.h"

#include "UserSettings.h"
#include "framework/graphics/Compositor.h"

#include <cmath>

namespace {

uint32_t rgb(int r, int g, int b) {
    return PremultipliedPixel(255, r, g, b);
}

} // namespace

StepHearingSwitch::StepHearingSwitch()
    : mRevision(user_settings::revision()), mOn(user_settings::current().hearSteps) {}

bool StepHearingSwitch::Refresh() {
    // The counter first: a change made after it was read shows at the next frame.
    const uint64_t revision = user_settings::revision();
    if (revision == mRevision) return false;
    mRevision = revision;
    const bool on = user_settings::current().hearSteps;
    const bool changed = on != mOn;
    mOn = on;
    return changed;
}

void StepHearingSwitch::Toggle() {
    UserSettings settings = user_settings::current();
    settings.hearSteps = !mOn;
    // Unsaved (no settings folder, a full disk), it still holds for this session.
    user_settings::change(settings);
    Refresh();
    mOn = settings.hearSteps;
}

WideString StepHearingSwitch::Tooltip() const {
    const char* state = mOn ? "on: each file an arrow steps to plays once it is in. Click to step silently."
                            : "off: the arrows step silently. Click to hear each file they step to.";
    return platform::fromUtf8(std::string("Hear steps is ") + state +
                              " Your own setting, for every project.");
}

PixelImage StepHearingSwitch::Paint(bool on, const FontFace* font, int w, int h, float scale) {
    PixelImage image(w, h);
    if (w <= 0 || h <= 0) return image;
    const auto px = [scale](float logical) { return std::round(logical * scale); };
    // The track, 26 x 14, and its knob.
    const float top = px(1.f), bottom = px(15.f), right = px(26.f);
    FillRoundedRect(image, image.Bounds(), 0.f, top, right, bottom, (bottom - top) / 2.f,
                    on ? rgb(64, 196, 170) : rgb(62, 64, 68));
    const float knob = px(10.f), inset = px(3.f);
    const float knobLeft = on ? right - inset - knob : inset;
    FillRoundedRect(image, image.Bounds(), knobLeft, top + px(2.f), knobLeft + knob, top + px(2.f) + knob,
                    knob / 2.f, on ? rgb(245, 245, 245) : rgb(150, 154, 160));
    if (font)
        font->RenderText(image, image.Bounds(), U"Hear steps", 11.f * scale, px(34.f), px(12.f),
                         on ? rgb(232, 234, 236) : rgb(150, 154, 160));
    return image;
}
