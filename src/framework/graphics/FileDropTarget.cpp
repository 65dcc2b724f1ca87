#include "FileDropTarget.h"

#include "framework/graphics/IGraphics.h"

#include <shellapi.h>

#include <algorithm>

std::vector<WideString> droppedNames(IDataObject* data) {
    if (!data) return {};
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&format, &medium) != S_OK) return {};
    std::vector<WideString> names;
    auto drop = static_cast<HDROP>(medium.hGlobal);
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring name(DragQueryFileW(drop, i, nullptr, 0), L'\0');
        if (name.empty() || DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size() + 1)) == 0) {
            names.clear();
            break;
        }
        names.emplace_back(name.begin(), name.end());
    }
    ReleaseStgMedium(&medium);
    return names;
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
    if (!mGraphics || mDragged.Empty() || effect == DROPEFFECT_NONE) return DROPEFFECT_NONE;
    POINT client{point.x, point.y};
    ScreenToClient(mWindow, &client);
    const float scale = mGraphics->GetTotalScale();
    const float x = static_cast<float>(client.x) / scale, y = static_cast<float>(client.y) / scale;
    // Only the names a drop here would use are looked at on disk, each once in a drag.
    IGraphics& graphics = *mGraphics;
    const std::vector<WideString> paths =
        mDragged.First(static_cast<size_t>(std::max(0, graphics.DropCapacity(x, y))), DraggedFiles::OnDisk,
                       [&](const WideString& folder) { return graphics.FilesOfFolder(folder); });
    if (paths.empty()) {
        mGraphics->OnDragLeave();
        return DROPEFFECT_NONE;
    }
    // A drop may close the editor: nothing of it is touched afterwards.
    const bool taken = drop ? mGraphics->OnDrop(x, y, paths) : mGraphics->OnDragOver(x, y, paths);
    return taken ? effect : DROPEFFECT_NONE;
}

void FileDropTarget::Begin(IDataObject* data) {
    mDragged.Begin(droppedNames(data));
}

IFACEMETHODIMP FileDropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    Begin(data);
    *effect = Answer(point, *effect, false);
    return S_OK;
}

IFACEMETHODIMP FileDropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    *effect = Answer(point, *effect, false);
    return S_OK;
}

IFACEMETHODIMP FileDropTarget::DragLeave() {
    mDragged.Clear();
    if (mGraphics) mGraphics->OnDragLeave();
    return S_OK;
}

IFACEMETHODIMP FileDropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    // A drop may close the editor, which lets go of this target: it stays until this call returns.
    AddRef();
    if (mDragged.Empty()) Begin(data); // a drop without an enter
    *effect = Answer(point, *effect, true);
    mDragged.Clear();
    Release();
    return S_OK;
}
