#pragma once
// The editor window's drop target: files dragged from the file manager (CF_HDROP). Folders and data that
// are not files are refused with the no-drop cursor; files go to the graphics context, which says where
// they are taken (and shows it), in logical pixels. A drop copies (it never asks the source to move).
//
// A COM object of the window's thread: OLE calls it on the UI thread. [UI] throughout.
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

    // Where the graphics context would take the files of this drag at `point`; the effect to answer.
    DWORD Answer(POINTL point, DWORD allowed, bool drop);

    vst3::ReferenceCount mReferences;
    IGraphics* mGraphics;
    HWND mWindow;
    std::vector<WideString> mPaths; // of the drag under way; empty when it is refused
};

// The files a data object carries as CF_HDROP, in order; empty when it carries something else, or any
// folder or anything that is not a file.
std::vector<WideString> droppedFiles(IDataObject* data);
