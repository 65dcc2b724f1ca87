#pragma once
// The editor window's drop target: files and folders dragged from the file manager (CF_HDROP). A folder
// stands for the files the graphics context lists for it. Only the names that a drop at the pointer would
// use (the graphics context says how many files it takes) are looked at on disk, each once in a drag
// (DraggedFiles); a name that is neither a file nor a folder with files among them, or data that are not
// files, are refused with the no-drop cursor. Files go to the graphics context, which says where they are
// taken (and shows it), in logical pixels. A drop copies (it never asks the source to move).
//
// A COM object of the window's thread: OLE calls it on the UI thread. [UI] throughout.
#include "DraggedFiles.h"
#include "platform/WideString.h"
#include "vst3/ComObject.h"

#include <ole2.h>
#include <windows.h>

#include <vector>

class IGraphics;

class FileDropTarget final : public IDropTarget {
  public:
    // Starts with one reference.
    FileDropTarget(IGraphics& graphics, HWND window);
    FileDropTarget(const FileDropTarget&) = delete;
    FileDropTarget& operator=(const FileDropTarget&) = delete;

    // The context is going: every later call refuses.
    void Detach() { mGraphics = nullptr; }

    // IUnknown
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    IFACEMETHODIMP_(ULONG) AddRef() override;
    IFACEMETHODIMP_(ULONG) Release() override;

    // IDropTarget
    IFACEMETHODIMP DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    IFACEMETHODIMP DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    IFACEMETHODIMP DragLeave() override;
    IFACEMETHODIMP Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

  private:
    ~FileDropTarget() = default; // only Release deletes

    // A new drag: its names, none looked at yet.
    void Begin(IDataObject* data);
    // Where the graphics context would take the files of this drag at `point`; the effect to answer.
    DWORD Answer(POINTL point, DWORD allowed, bool drop);

    vst3::ReferenceCount mReferences;
    IGraphics* mGraphics;
    HWND mWindow;
    DraggedFiles mDragged; // the drag under way
};

// The names a data object carries as CF_HDROP, in order, as they are (nothing is looked at on disk); empty
// when it carries something else.
std::vector<WideString> droppedNames(IDataObject* data);
