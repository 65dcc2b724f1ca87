#pragma once
// A layer that the graphics context draws over its controls (and under the corner resizer), held apart
// from the control list, as the corner resizer is: it sees only the presses that land on no button, so the
// controls and their routing stay as they are. It can show state that changes elsewhere (looked at once a
// frame), give tooltips, take clicks and take files dragged onto the editor. Positions are logical pixels.
// Threads: [UI].
#include "IGraphicsStructs.h"
#include "platform/WideString.h"

#include <vector>

class IGraphics;

class IOverlay {
  public:
    virtual ~IOverlay() = default;

    // Once a frame: picks up what changed.
    virtual void OnFrame() {}
    // Whether something needs redrawing; TakeDirty appends the rectangles and forgets them.
    virtual bool IsDirty() const = 0;
    virtual void TakeDirty(std::vector<IRECT>& areas) = 0;
    // Draws into the context's surface, within its clip (IGraphics::GetDrawSurface, GetDrawClip).
    virtual void Draw(IGraphics& g) = 0;
    // The draw scale or the screen scale changed; everything is drawn again.
    virtual void OnRescale() {}

    // The text to show while the pointer rests at (x, y); empty for none.
    virtual WideString GetTooltip(float x, float y) const {
        (void)x, (void)y;
        return {};
    }

    // A press of the left or the right button (`mod` says which; or the second one of a double-click) at
    // (x, y), on no button and not on the corner resizer: whether the layer took it. A taken press captures
    // nothing.
    virtual bool OnMouseDown(float x, float y, const IMouseMod& mod) {
        (void)x, (void)y, (void)mod;
        return false;
    }
    // The left button released at (x, y), wherever that is, after a press the layer took.
    virtual void OnMouseUp(float x, float y, const IMouseMod& mod) { (void)x, (void)y, (void)mod; }

    // The files that a folder dragged onto the editor stands for, in order, as many as a drop can take at
    // most; none when it stands for none (the drag is then refused).
    virtual std::vector<WideString> FilesOfFolder(const WideString& folder) const {
        (void)folder;
        return {};
    }
    // How many of the files dragged over (x, y) a drop there would take, the first ones; 0 for none.
    virtual int DropCapacity(float x, float y) const {
        (void)x, (void)y;
        return 0;
    }
    // Files (never folders: those come as FilesOfFolder's) dragged over (x, y), at most DropCapacity of
    // them: whether a drop there would take them.
    virtual bool OnDragOver(float x, float y, const std::vector<WideString>& paths) {
        (void)x, (void)y, (void)paths;
        return false;
    }
    // The drag left the editor or was given up.
    virtual void OnDragLeave() {}
    // The files were dropped at (x, y): whether they were taken.
    virtual bool OnDrop(float x, float y, const std::vector<WideString>& paths) {
        (void)x, (void)y, (void)paths;
        return false;
    }
};
