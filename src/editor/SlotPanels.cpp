#include "SlotPanels.h"

#include "FileNameLines.h"
#include "FolderAudioFiles.h"
#include "UserSettings.h"
#include "framework/graphics/Compositor.h"
#include "framework/graphics/IGraphics.h"
#include "slots/EncodingNames.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr float kFirstColumn = 37.f, kColumnStep = 80.f, kPanelTop = 100.f;

// The file's rate when a loaded slot's file does not play at the host's rate; 0 otherwise (or while the
// host has not said).
int otherRate(const SlotDisplay& display, double hostRate) {
    if (display.status != SlotStatus::kLoaded || !display.overview || !(hostRate > 0.0) ||
        !std::isfinite(hostRate))
        return 0;
    const int rate = display.overview->sampleRate;
    return std::abs(rate - hostRate) < 0.5 ? 0 : rate;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

const char* failureSentence(SlotFailure failure) {
    switch (failure) {
    case SlotFailure::kMissing:
        return "The file is missing: the slot is silent. Click to locate it.";
    case SlotFailure::kTooLarge:
        return "The file is too large for the memory this computer has free: the slot is silent.";
    case SlotFailure::kOutOfMemory:
        return "There was not enough memory to load the file: the slot is silent until the next try "
               "(when processing is next set up).";
    case SlotFailure::kNone:
    case SlotFailure::kUnreadable:
        break;
    }
    return "The file cannot be read or decoded: the slot is silent.";
}

std::string printed(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string lengthOf(int64_t frames, int rate) {
    const double seconds = static_cast<double>(frames) / rate;
    if (seconds < 60.0) return printed("%.3f s", seconds);
    const auto minutes = static_cast<int64_t>(seconds / 60.0);
    return std::to_string(minutes) + printed(":%06.3f", seconds - 60.0 * static_cast<double>(minutes));
}

std::string memoryOf(size_t bytes) {
    const double kilobytes = static_cast<double>(bytes) / 1024.0;
    return kilobytes < 1024.0 ? printed("%.1f KB", kilobytes) : printed("%.1f MB", kilobytes / 1024.0);
}

// The facts of a loaded file and what it costs: "1:02.500, 44100 Hz, stereo, 16-bit: 10.5 MB in memory".
std::string factsOf(const SampleOverview& file) {
    std::string facts;
    if (file.sampleRate > 0) facts += lengthOf(file.frames, file.sampleRate) + ", ";
    facts += number(file.sampleRate) + " Hz, ";
    facts += file.channels == 1   ? "mono"
             : file.channels == 2 ? "stereo"
                                  : number(file.channels) + " channels";
    if (*encodingName(file.format)) facts += std::string(", ") + encodingName(file.format);
    facts += ": " + memoryOf(file.bytes) + " in memory";
    const int holders = file.holders.load(std::memory_order_relaxed);
    if (holders > 1) facts += ", one copy shared by " + number(holders) + " slots";
    return facts;
}

WideString tooltipFor(const SlotDisplay& display, double hostRate) {
    if (display.path.empty())
        return platform::fromUtf8("No file: drop one here, or press the key below to pick one.");
    WideString text = display.path;
    std::string more;
    switch (display.status) {
    case SlotStatus::kLoading:
        more = "Loading\u2026";
        break;
    case SlotStatus::kFailed:
        more = failureSentence(display.failure);
        break;
    case SlotStatus::kLoaded:
        if (display.overview) more = factsOf(*display.overview);
        if (const int rate = otherRate(display, hostRate))
            more += (more.empty() ? "" : "\r\n") + std::string("Recorded at ") + number(rate) +
                    " Hz, played at the host's " + number(hostRate) +
                    " Hz: it plays at the wrong pitch and speed.";
        break;
    case SlotStatus::kEmpty:
        break;
    }
    if (!more.empty()) text += u"\r\n" + platform::fromUtf8(more);
    return text;
}

} // namespace

SlotPanels::SlotPanels(IGraphics& graphics, SlotPanelsDelegate& slots, std::function<Clock::time_point()> now)
    : mGraphics(graphics), mSlots(slots), mNow(std::move(now)) {
    Refresh(true);
}

IRECT SlotPanels::PanelRect(int slot) {
    const float left = kFirstColumn + kColumnStep * static_cast<float>(slot);
    return {left, kPanelTop, left + slot_panel::kWidth, kPanelTop + slot_panel::kHeight};
}

int SlotPanels::ColumnAt(float x) {
    // Each column reaches halfway into the gaps on either side of its panel.
    const float gap = kColumnStep - slot_panel::kWidth;
    const float offset = x - (kFirstColumn - gap / 2.f);
    if (!(offset >= 0.f)) return -1;
    const int slot = static_cast<int>(offset / kColumnStep);
    return slot < kNumNoteSlots ? slot : -1;
}

PixelRect SlotPanels::DeviceRect(int slot) const {
    return DeviceRect(PanelRect(slot));
}

PixelRect SlotPanels::DeviceRect(const IRECT& r) const {
    const float s = mGraphics.GetTotalScale();
    return {static_cast<int>(std::lround(r.L * s)), static_cast<int>(std::lround(r.T * s)),
            static_cast<int>(std::lround(r.R * s)), static_cast<int>(std::lround(r.B * s))};
}

int SlotPanels::PlayheadColumnOf(const Panel& panel, int slot) const {
    if (panel.position == Playhead::kAtRest || panel.display.status != SlotStatus::kLoaded ||
        panel.highlighted)
        return -1;
    const PixelRect device = DeviceRect(slot);
    const float s = mGraphics.GetTotalScale();
    return slot_panel::PlayheadColumn(slot_panel::WaveformArea(device.W(), device.H(), s), s,
                                      static_cast<double>(panel.position) / Playhead::kEnd);
}

void SlotPanels::Forget(Panel& panel) {
    for (PixelImage& picture : panel.pictures)
        picture = PixelImage();
    panel.dirty = true;
}

void SlotPanels::Refresh(bool first) {
    const Clock::time_point now = mNow();
    const double hostRate = mSlots.hostSampleRate();
    mHostRate = hostRate;
    for (int i = 0; i < kNumNoteSlots; ++i) {
        Panel& p = mPanels[static_cast<size_t>(i)];
        const NoteSlot& slot = mSlots.noteSlot(i);
        // The counter first: a change made after it was read shows at the next frame.
        const uint64_t revision = slot.revision();
        if (first || revision != p.revision) {
            p.revision = revision;
            p.display = slot.display();
            p.name = ToCodePoints(FileNameOf(p.display.path));
            Forget(p);
        }
        const int rate = otherRate(p.display, hostRate);
        if (rate != p.otherRate) {
            p.otherRate = rate;
            Forget(p);
        }

        const Playhead::Reading reading = slot.playhead();
        if (reading.starts != p.starts && !first) p.litUntil = now + kShortestLight;
        p.starts = reading.starts;
        p.position = reading.position;
        // Only a slot with a file in memory has anything to light.
        const bool lit = p.display.status == SlotStatus::kLoaded &&
                         (reading.position != Playhead::kAtRest || now < p.litUntil);
        const int column = PlayheadColumnOf(p, i);
        if (lit != p.lit || column != p.playheadColumn) p.dirty = true;
        p.lit = lit;
        p.playheadColumn = column;
    }
    if (mSwitch.Refresh()) {
        mSwitchPicture = PixelImage();
        mSwitchDirty = true;
    }
}

void SlotPanels::OnFrame() {
    Refresh(false);
}

bool SlotPanels::IsDirty() const {
    if (mSwitchDirty) return true;
    for (const Panel& p : mPanels)
        if (p.dirty) return true;
    return false;
}

void SlotPanels::TakeDirty(std::vector<IRECT>& areas) {
    if (mSwitchDirty) areas.push_back(StepHearingSwitch::kRect);
    mSwitchDirty = false;
    for (int i = 0; i < kNumNoteSlots; ++i) {
        Panel& p = mPanels[static_cast<size_t>(i)];
        if (!p.dirty) continue;
        areas.push_back(PanelRect(i));
        p.dirty = false;
    }
}

SlotPanelLook SlotPanels::LookOf(const Panel& p) const {
    SlotPanelLook look;
    look.status = p.display.status;
    look.failure = p.display.failure;
    look.name = p.name;
    look.overview = p.display.overview;
    look.otherRate = p.otherRate;
    look.lit = p.lit;
    look.highlighted = p.highlighted;
    return look;
}

void SlotPanels::Draw(IGraphics& g) {
    PixelImage& surface = g.GetDrawSurface();
    const PixelRect& clip = g.GetDrawClip();
    const float s = g.GetTotalScale();
    const FontFace* font = g.GetFont("Roboto-Regular");
    for (int i = 0; i < kNumNoteSlots; ++i) {
        Panel& p = mPanels[static_cast<size_t>(i)];
        const PixelRect device = DeviceRect(i);
        if (device.Intersect(clip).Empty()) continue;
        PixelImage& picture = p.pictures[static_cast<size_t>((p.lit ? 1 : 0) + (p.highlighted ? 2 : 0))];
        if (picture.width != device.W() || picture.height != device.H())
            picture = slot_panel::Paint(LookOf(p), font, device.W(), device.H(), s);
        BlendImage(surface, clip, picture, picture.Bounds(), device.x0, device.y0);
        if (p.playheadColumn >= 0) slot_panel::DrawPlayhead(surface, clip, device, s, p.playheadColumn);
    }
    const PixelRect device = DeviceRect(StepHearingSwitch::kRect);
    if (device.Intersect(clip).Empty()) return;
    if (mSwitchPicture.width != device.W() || mSwitchPicture.height != device.H())
        mSwitchPicture = StepHearingSwitch::Paint(mSwitch.On(), font, device.W(), device.H(), s);
    BlendImage(surface, clip, mSwitchPicture, mSwitchPicture.Bounds(), device.x0, device.y0);
}

void SlotPanels::OnRescale() {
    for (int i = 0; i < kNumNoteSlots; ++i) {
        Panel& p = mPanels[static_cast<size_t>(i)];
        Forget(p);
        p.playheadColumn = PlayheadColumnOf(p, i);
    }
    mSwitchPicture = PixelImage();
    mSwitchDirty = true;
}

WideString SlotPanels::GetTooltip(float x, float y) const {
    if (StepHearingSwitch::kRect.Contains(x, y)) return mSwitch.Tooltip();
    for (int i = 0; i < kNumNoteSlots; ++i)
        if (PanelRect(i).Contains(x, y))
            return tooltipFor(mPanels[static_cast<size_t>(i)].display, mHostRate);
    return {};
}

bool SlotPanels::OnMouseDown(float x, float y, const IMouseMod& mod) {
    mPressedMissing = -1; // only a left press on a missing file's panel locates it on its release
    if (mod.R) return SlotMenuAt(x, y);
    if (StepHearingSwitch::kRect.Contains(x, y)) {
        mSwitch.Toggle();
        mSwitchPicture = PixelImage();
        mSwitchDirty = true;
        return true;
    }
    for (int i = 0; i < kNumNoteSlots; ++i)
        if (PanelRect(i).Contains(x, y)) {
            SlotPanelClicked(i);
            return true;
        }
    return false;
}

void SlotPanels::OnMouseUp(float x, float y, const IMouseMod&) {
    const int slot = mPressedMissing;
    mPressedMissing = -1;
    // Only a release on the panel pressed, whose file is still missing: a press dragged off does nothing.
    if (slot >= 0 && PanelRect(slot).Contains(x, y) && mSlots.noteSlot(slot).display().missing())
        mSlots.locateSlotFile(slot);
}

void SlotPanels::SlotPanelClicked(int slot) {
    // A missing file is looked for once the button is released on its panel.
    if (mSlots.noteSlot(slot).display().missing()) {
        mPressedMissing = slot;
        return;
    }
    // Only a slot that holds a sound plays (while it loads, the one it sounds until the new one is in): an
    // empty one does nothing.
    switch (mSlots.noteSlot(slot).status()) {
    case SlotStatus::kLoaded:
    case SlotStatus::kLoading:
        mSlots.auditionSlot(slot);
        break;
    case SlotStatus::kFailed:
    case SlotStatus::kEmpty:
        break;
    }
}

bool SlotPanels::SlotMenuAt(float x, float y) {
    for (int i = 0; i < kNumNoteSlots; ++i)
        if (PanelRect(i).Contains(x, y)) {
            // The host may close the editor inside its menu: nothing of ours is touched after it.
            const float s = mGraphics.GetTotalScale();
            mSlots.offerSlotMenu(i, slotMenuItems(mSlots.noteSlot(i).display()), x * s, y * s);
            return true;
        }
    return false;
}

std::vector<WideString> SlotPanels::FilesOfFolder(const WideString& folder) const {
    return audioFilesOfFolder(folder, kNumNoteSlots);
}

void SlotPanels::Highlight(int first, int count) {
    for (int i = 0; i < kNumNoteSlots; ++i) {
        Panel& p = mPanels[static_cast<size_t>(i)];
        const bool highlighted = first >= 0 && i >= first && i < first + count;
        if (highlighted == p.highlighted) continue;
        p.highlighted = highlighted;
        p.playheadColumn = PlayheadColumnOf(p, i);
        p.dirty = true;
    }
}

int SlotPanels::DropCapacity(float x, float) const {
    const int first = ColumnAt(x);
    return first < 0 ? 0 : kNumNoteSlots - first;
}

bool SlotPanels::OnDragOver(float x, float, const std::vector<WideString>& paths) {
    const int slot = ColumnAt(x);
    Highlight(slot, static_cast<int>(paths.size()));
    return slot >= 0;
}

void SlotPanels::OnDragLeave() {
    Highlight(-1, 0);
}

bool SlotPanels::OnDrop(float x, float, const std::vector<WideString>& paths) {
    Highlight(-1, 0);
    const int first = ColumnAt(x);
    if (first < 0) return false;
    // The first file goes to the column's slot, the next ones to the slots after it, as far as they go.
    for (size_t k = 0; k < paths.size() && first + static_cast<int>(k) < kNumNoteSlots; ++k)
        mSlots.setSlotPath(first + static_cast<int>(k), paths[k]);
    return true;
}

void layoutSlotPanels(IGraphics* graphics, SlotPanelsDelegate& slots) {
    if (!graphics) return;
    // Changed in another program meanwhile, perhaps.
    user_settings::load();
    graphics->AttachOverlay(std::make_unique<SlotPanels>(*graphics, slots));
}
