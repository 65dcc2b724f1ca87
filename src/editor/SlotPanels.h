#pragma once
// The slot panels: a layer over the editor, outside its control list, that shows in each slot's column,
// in the band between the title's rule and the buttons, what the slot holds (its file's name, waveform
// and state, and a mark when the file's sample rate is not the host's), lights up while a note plays
// the slot with a playhead running across the waveform, plays a slot's file when its panel is clicked
// (or, when the file is missing, asks where it went), and takes files (and folders of them) dropped from the
// file manager. Above the first panels it holds the switch of the user's setting for the arrows
// (StepHearingSwitch).
//
// It looks at the slots once a frame, through their revision counters and playhead atomics, and redraws
// only the panels whose picture changed: nothing while nothing changes. Threads: [UI].
#include "SlotPanelPainter.h"
#include "SlotPanelsDelegate.h"
#include "StepHearingSwitch.h"
#include "framework/graphics/IOverlay.h"
#include "slots/SlotCount.h"

#include <array>
#include <chrono>
#include <functional>

class IGraphics;

class SlotPanels final : public IOverlay {
  public:
    using Clock = std::chrono::steady_clock;
    // A note on a file shorter than a frame or two still shows: the panel stays lit at least this long.
    static constexpr std::chrono::milliseconds kShortestLight{150};

    SlotPanels(IGraphics& graphics, SlotPanelsDelegate& slots,
               std::function<Clock::time_point()> now = Clock::now);

    // Where slot `slot`'s panel lies, in logical pixels.
    static IRECT PanelRect(int slot);
    // The slot whose column (its 80-pixel share of the row) holds x; -1 for none.
    static int ColumnAt(float x);

    void OnFrame() override;
    bool IsDirty() const override;
    void TakeDirty(std::vector<IRECT>& areas) override;
    void Draw(IGraphics& g) override;
    void OnRescale() override;
    WideString GetTooltip(float x, float y) const override;
    // A panel plays its slot's file (SlotPanelClicked); the switch turns over. A right press on a panel
    // opens the slot's menu.
    bool OnMouseDown(float x, float y, const IMouseMod& mod) override;
    // Released on the missing file's panel it was pressed on: the delegate's locateSlotFile.
    void OnMouseUp(float x, float y, const IMouseMod& mod) override;
    // The folder's audio files in the arrows' order, as many as the slots take.
    std::vector<WideString> FilesOfFolder(const WideString& folder) const override;
    // From the column under the pointer to slot 11.
    int DropCapacity(float x, float y) const override;
    bool OnDragOver(float x, float y, const std::vector<WideString>& paths) override;
    void OnDragLeave() override;
    bool OnDrop(float x, float y, const std::vector<WideString>& paths) override;

  private:
    struct Panel {
        uint64_t revision = 0;
        SlotDisplay display;
        std::u32string name;
        int otherRate = 0;
        uint32_t starts = 0;
        Clock::time_point litUntil{};
        uint32_t position = Playhead::kAtRest; // as last read
        int playheadColumn = -1;               // where it is drawn; -1: none
        bool lit = false;
        bool highlighted = false;
        bool dirty = true;
        std::array<PixelImage, 4> pictures; // by look: lit + 2 x highlighted; empty until drawn
    };

    void Refresh(bool first);
    // The one place a click on a panel is decided, by what the slot holds now.
    void SlotPanelClicked(int slot);
    // A right press: the slot's menu, when it is over a panel.
    bool SlotMenuAt(float x, float y);
    PixelRect DeviceRect(const IRECT& r) const;
    void Forget(Panel& panel); // its pictures
    void Highlight(int first, int count);
    PixelRect DeviceRect(int slot) const;
    int PlayheadColumnOf(const Panel& panel, int slot) const;
    SlotPanelLook LookOf(const Panel& panel) const;

    IGraphics& mGraphics;
    SlotPanelsDelegate& mSlots;
    std::function<Clock::time_point()> mNow;
    double mHostRate = 0.0;
    std::array<Panel, kNumNoteSlots> mPanels;
    StepHearingSwitch mSwitch;
    PixelImage mSwitchPicture; // empty until drawn
    bool mSwitchDirty = true;
    int mPressedMissing = -1; // the missing file's panel the left button went down on; -1: none
};

// [UI] Puts the slot panels over a laid-out editor, after reading the user's settings again.
void layoutSlotPanels(IGraphics* graphics, SlotPanelsDelegate& slots);
