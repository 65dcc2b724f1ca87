#pragma once
// The event sink registered with the file-open dialog while it is shown. It watches nothing: every
// notification leaves the dialog as it is.
#include "vst3/ComObject.h"

#include <shobjidl.h>
#include <windows.h>

// Layout: the IFileDialogEvents pointer (also the IUnknown), the IFileDialogControlEvents pointer, then the
// reference count. Starts with one reference and deletes itself when the last one is released.
class CDialogEventHandler final : public IFileDialogEvents, public IFileDialogControlEvents {
  public:
    CDialogEventHandler() = default;
    CDialogEventHandler(const CDialogEventHandler&) = delete;
    CDialogEventHandler& operator=(const CDialogEventHandler&) = delete;

    // [UI] IUnknown, shared by both interfaces
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    IFACEMETHODIMP_(ULONG) AddRef() override;
    IFACEMETHODIMP_(ULONG) Release() override;

    // [UI] IFileDialogEvents
    IFACEMETHODIMP OnFileOk(IFileDialog*) override { return S_OK; }
    IFACEMETHODIMP OnFolderChanging(IFileDialog*, IShellItem*) override { return S_OK; }
    IFACEMETHODIMP OnFolderChange(IFileDialog*) override { return S_OK; }
    IFACEMETHODIMP OnSelectionChange(IFileDialog*) override { return S_OK; }
    IFACEMETHODIMP OnShareViolation(IFileDialog*, IShellItem*, FDE_SHAREVIOLATION_RESPONSE*) override {
        return S_OK;
    }
    IFACEMETHODIMP OnTypeChange(IFileDialog* dialog) override;
    IFACEMETHODIMP OnOverwrite(IFileDialog*, IShellItem*, FDE_OVERWRITE_RESPONSE*) override { return S_OK; }

    // [UI] IFileDialogControlEvents; the dialog has no custom controls, so none of these ever fires
    IFACEMETHODIMP OnItemSelected(IFileDialogCustomize*, DWORD, DWORD) override { return S_OK; }
    IFACEMETHODIMP OnButtonClicked(IFileDialogCustomize*, DWORD) override { return S_OK; }
    IFACEMETHODIMP OnCheckButtonToggled(IFileDialogCustomize*, DWORD, BOOL) override { return S_OK; }
    IFACEMETHODIMP OnControlActivating(IFileDialogCustomize*, DWORD) override { return S_OK; }

  private:
    ~CDialogEventHandler() = default; // only Release deletes

    vst3::ReferenceCount referenceCount_;
};
