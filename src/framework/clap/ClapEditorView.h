#pragma once
// The editor as clap.gui shows it, embedded in a window of the host. The graphics layer makes it (the
// plug-in installs the function, IPlugCLAP::mMakeViewFunc); the wrapper drives it from the host's calls.
// Sizes are the window's own pixels: the editor's logical size times its draw scale times the screen's.
// [main] throughout.
#include <cstdint>

class ClapEditorView {
  public:
    virtual ~ClapEditorView() = default;

    // Opens the editor in `parent` (a HWND, or an X window id); false when it cannot.
    virtual bool open(void* parent) = 0;
    virtual bool isOpen() const = 0;
    // The host's scale of the screen (1 = 96 dpi); from then on it wins over the system's.
    virtual void setScale(double scale) = 0;
    // The window's size, or the size the next opening will have.
    virtual void getSize(uint32_t& width, uint32_t& height) const = 0;
};
