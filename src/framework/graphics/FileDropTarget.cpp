#include "FileDropTarget.h"

#include "framework/graphics/IGraphics.h"

#include <shellapi.h>

std::vector<WideString> droppedFiles(IDataObject* data) {
    if (!data) return {};
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&format, &medium) != S_OK) return {};
    std::vector<WideString> paths;
    auto drop = static_cast<HDROP>(medium.hGlobal);
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
        if (path.empty() || DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1)) == 0) {
            paths.clear();
            break;
        }
        // A folder, or a name that is no file on disk, refuses the whole drag.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            paths.clear();
            break;
        }
        paths.emplace_back(path.begin(), path.end());
    }
    ReleaseStgMedium(&medium);
    return paths;
}

FileDropTarget::FileDropTarget(IGraphics& graphics, HWND window) : mGraphics(&graphics), mWindow(window) {}

IFACEMETHODIMP FileDropTarget::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDropTarget) {
        *ppv = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

IFACEMETHODIMP_(ULONG) FileDropTarget::AddRef() {
    return mReferences.add();
}

IFACEMETHODIMP_(ULONG) FileDropTarget::Release() {
    return mReferences.release([this] { delete this; });
}

DWORD FileDropTarget::Answer(POINTL point, DWORD allowed, bool drop) {
    // A copy, or a link where the source offers no copy; never a move, which would delete the file.
    const DWORD effect = (allowed & DROPEFFECT_COPY) ? DROPEFFECT_COPY : allowed & DROPEFFECT_LINK;
    if (!mGraphics || mPaths.empty() || effect == DROPEFFECT_NONE) return DROPEFFECT_NONE;
    POINT client{point.x, point.y};
    ScreenToClient(mWindow, &client);
    const float scale = mGraphics->GetTotalScale();
    const float x = static_cast<float>(client.x) / scale, y = static_cast<float>(client.y) / scale;
    const bool taken = drop ? mGraphics->OnDrop(x, y, mPaths) : mGraphics->OnDragOver(x, y, mPaths);
    return taken ? effect : DROPEFFECT_NONE;
}

IFACEMETHODIMP FileDropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    mPaths = droppedFiles(data);
    *effect = Answer(point, *effect, false);
    return S_OK;
}

IFACEMETHODIMP FileDropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    *effect = Answer(point, *effect, false);
    return S_OK;
}

IFACEMETHODIMP FileDropTarget::DragLeave() {
    mPaths.clear();
    if (mGraphics) mGraphics->OnDragLeave();
    return S_OK;
}

IFACEMETHODIMP FileDropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    mPaths = droppedFiles(data);
    *effect = Answer(point, *effect, true);
    if (*effect == DROPEFFECT_NONE && mGraphics) mGraphics->OnDragLeave();
    mPaths.clear();
    return S_OK;
}
