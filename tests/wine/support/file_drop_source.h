#pragma once
// The source side of a drag from the file manager, for the drop tests: a data object that carries files
// as CF_HDROP (or only text, as a drag from an editor would), and a drag played against a window's
// registered drop target (the one OLE keeps in the window's "OleDropTargetInterface" property) the way
// OLE's drag loop calls it.
#include "vst3/ComObject.h"

#include <ole2.h>
#include <shlobj.h>
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace file_drop_source {

class FileDataObject final : public IDataObject {
  public:
    // Files (full paths) as CF_HDROP; with textOnly the same names as CF_UNICODETEXT and nothing else.
    explicit FileDataObject(std::vector<std::wstring> paths, bool textOnly = false)
        : mPaths(std::move(paths)), mTextOnly(textOnly) {}

    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = riid == IID_IUnknown || riid == IID_IDataObject ? static_cast<IDataObject*>(this) : nullptr;
        if (!*ppv) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return mReferences.add(); }
    IFACEMETHODIMP_(ULONG) Release() override {
        return mReferences.release([this] { delete this; });
    }

    IFACEMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_INVALIDARG;
        const HRESULT offered = QueryGetData(format);
        if (offered != S_OK) return offered;
        medium->tymed = TYMED_HGLOBAL;
        medium->pUnkForRelease = nullptr;
        medium->hGlobal = mTextOnly ? text() : fileList();
        return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
    }
    IFACEMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    IFACEMETHODIMP QueryGetData(FORMATETC* format) override {
        if (!format) return E_INVALIDARG;
        if (format->cfFormat != (mTextOnly ? CF_UNICODETEXT : CF_HDROP)) return DV_E_FORMATETC;
        return format->tymed & TYMED_HGLOBAL ? S_OK : DV_E_TYMED;
    }
    IFACEMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    IFACEMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    IFACEMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    IFACEMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    IFACEMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    IFACEMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

  private:
    ~FileDataObject() = default;

    // A DROPFILES header, then the wide paths, each ended by a null, and a null after the last.
    HGLOBAL fileList() const {
        std::wstring names;
        for (const std::wstring& path : mPaths)
            names += path + L'\0';
        names += L'\0';
        const size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        if (!memory) return nullptr;
        auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
        header->pFiles = sizeof(DROPFILES);
        header->fWide = TRUE;
        std::memcpy(header + 1, names.data(), names.size() * sizeof(wchar_t));
        GlobalUnlock(memory);
        return memory;
    }

    HGLOBAL text() const {
        std::wstring all;
        for (const std::wstring& path : mPaths)
            all += path + L"\r\n";
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (all.size() + 1) * sizeof(wchar_t));
        if (!memory) return nullptr;
        std::memcpy(GlobalLock(memory), all.c_str(), (all.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(memory);
        return memory;
    }

    vst3::ReferenceCount mReferences;
    std::vector<std::wstring> mPaths;
    bool mTextOnly;
};

// The drop target OLE has registered for the window; null when none.
inline IDropTarget* registeredTarget(HWND window) {
    return static_cast<IDropTarget*>(GetPropW(window, L"OleDropTargetInterface"));
}

struct DragResult {
    DWORD entered = DROPEFFECT_NONE; // what the target answered as the drag came in
    DWORD dropped = DROPEFFECT_NONE; // what it answered to the drop
};

// A drag of `data` into the window's client point `enterAt` (`at` when not given), resting there, moved
// to `at` and dropped there (a copy, a move or a link all allowed, as the file manager offers them).
inline DragResult dragAndDrop(HWND window, IDataObject* data, POINT at, std::optional<POINT> enterAt = {}) {
    DragResult result;
    IDropTarget* target = registeredTarget(window);
    if (!target) return result;
    target->AddRef(); // as OLE's drag loop holds it
    const auto onScreen = [window](POINT client) {
        ClientToScreen(window, &client);
        return POINTL{client.x, client.y};
    };
    const POINTL entry = onScreen(enterAt.value_or(at)), point = onScreen(at);
    constexpr DWORD offered = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    DWORD effect = offered;
    target->DragEnter(data, MK_LBUTTON, entry, &effect);
    effect = offered;
    target->DragOver(MK_LBUTTON, entry, &effect);
    result.entered = effect;
    effect = offered;
    target->DragOver(MK_LBUTTON, point, &effect);
    effect = offered;
    target->Drop(data, 0, point, &effect);
    result.dropped = effect;
    target->Release();
    return result;
}

} // namespace file_drop_source
