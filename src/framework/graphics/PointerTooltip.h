#pragma once
// A window's tooltip for where the pointer rests: a tracking tooltip of comctl32 that the window shows
// and hides itself (its own timer gives the delay), so that the text can change with the pointer's place
// inside one window. [UI] throughout.
#include <string>

class PointerTooltip {
  public:
    PointerTooltip() = default;
    ~PointerTooltip() { Destroy(); }
    PointerTooltip(const PointerTooltip&) = delete;
    PointerTooltip& operator=(const PointerTooltip&) = delete;

    // For `owner`; lines wrap at `maxWidth` pixels. Without it (comctl32 refused) nothing ever shows.
    // (Handles as void*: this header stays free of the Windows headers, as IGraphicsWin.h is.)
    void Create(void* owner, void* module, int maxWidth);
    void Destroy();
    // Lines wrap at `maxWidth` pixels from now on (the screen's scale changed).
    void SetMaxWidth(int maxWidth);

    // The text for where the pointer is now; true when it changed (the tip is then hidden).
    bool SetText(std::wstring text);
    bool HasText() const { return !mText.empty(); }
    // Shows the text beside the pointer.
    void Show();
    void Hide();

  private:
    void* mOwner = nullptr;
    void* mWindow = nullptr;
    std::wstring mText;
};
