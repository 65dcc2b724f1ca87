#include "DialogEventHandler.h"

static_assert(sizeof(CDialogEventHandler) == 3 * sizeof(void*), "two interface pointers, then the count");

IFACEMETHODIMP CDialogEventHandler::QueryInterface(REFIID riid, void** ppv) {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IFileDialogEvents)) {
        *ppv = static_cast<IFileDialogEvents*>(this);
    } else if (IsEqualIID(riid, IID_IFileDialogControlEvents)) {
        *ppv = static_cast<IFileDialogControlEvents*>(this);
    } else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

IFACEMETHODIMP_(ULONG) CDialogEventHandler::AddRef() {
    return referenceCount_.add();
}

IFACEMETHODIMP_(ULONG) CDialogEventHandler::Release() {
    return referenceCount_.release([this] { delete this; });
}

// An open dialog has no save side, so the query fails and its code is what the dialog gets back.
IFACEMETHODIMP CDialogEventHandler::OnTypeChange(IFileDialog* dialog) {
    IFileSaveDialog* saveDialog = nullptr;
    const HRESULT hr = dialog->QueryInterface(IID_IFileSaveDialog, reinterpret_cast<void**>(&saveDialog));
    if (FAILED(hr)) return hr;
    saveDialog->Release();
    return S_OK;
}
