#pragma once
// A top-level window of the host program that holds a plug-in's view: the parent the view attaches to,
// the frame the view talks to (it makes room when the editor asks for a new size; on Linux it also lends
// the view its run loop), and the loop that runs the window. One implementation per system.
#include "vst3/Base.h"
#include "vst3/PlugView.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

class HostWindow {
  public:
    // Null when no window can be made (no display).
    static std::unique_ptr<HostWindow> create(const std::string& title);
    virtual ~HostWindow() = default;

    virtual vst3::FIDString platformType() const = 0;
    virtual void* parent() const = 0;
    virtual vst3::IPlugFrame* frame() = 0;
    // The inside of the window becomes width x height, and the window shows.
    virtual void fit(int width, int height) = 0;
    // Runs the window's events (and the view's) until it is closed or, with seconds > 0, for that long.
    virtual void run(double seconds) = 0;
    // The inside of the window as the screen shows it: RGB, row by row.
    virtual bool capture(std::vector<unsigned char>& rgb, int& width, int& height) = 0;
};

} // namespace host
