#include "SampleFileChooser.h"

#include "AudioFilePattern.h"
#include "DialogEventHandler.h"

#include <new>

std::wstring lastChosenPath;

namespace {

const COMDLG_FILTERSPEC kFileTypes[] = {
    {L"Audio files", kAudioFilePattern},
    {L"WAV (*.wav)", L"*.wav"},
    {L"All files (*.*)", L"*.*"},
};
constexpr UINT kAudioTypeIndex = 1; // 1-based
constexpr HRESULT kFolderRejected = static_cast<HRESULT>(0xFFFFFFFF);

std::wstring directoryPart(const std::wstring& path) {
    const size_t separator = path.rfind(L'\\');
    return separator == std::wstring::npos ? path : path.substr(0, separator);
}

HRESULT setUpDialog(IFileDialog* dialog) {
    FILEOPENDIALOGOPTIONS options = 0;
    HRESULT hr = dialog->GetOptions(&options);
    if (SUCCEEDED(hr)) hr = dialog->SetOptions(options | FOS_FORCEFILESYSTEM);
    if (SUCCEEDED(hr)) hr = dialog->SetFileTypes(ARRAYSIZE(kFileTypes), kFileTypes);
    if (SUCCEEDED(hr)) hr = dialog->SetFileTypeIndex(kAudioTypeIndex);
    if (SUCCEEDED(hr)) hr = dialog->SetDefaultExtension(L"wav");
    return hr;
}

// Shows the dialog and, on a pick, stores the picked file's path.
HRESULT showAndTakeResult(IFileDialog* dialog) {
    if (!setInitialFolder(dialog, directoryPart(lastChosenPath))) return kFolderRejected;
    HRESULT hr = dialog->Show(nullptr);
    if (FAILED(hr)) return hr; // a cancel included
    IShellItem* item = nullptr;
    hr = dialog->GetResult(&item);
    if (FAILED(hr)) return hr;
    PWSTR path = nullptr;
    hr = item->GetDisplayName(SIGDN_FILESYSPATH, &path);
    if (SUCCEEDED(hr)) {
        lastChosenPath = path;
        CoTaskMemFree(path);
    }
    item->Release();
    return hr;
}

} // namespace

HRESULT chooseSampleFile() {
    IFileDialog* dialog = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                                  reinterpret_cast<void**>(&dialog));
    if (FAILED(hr)) return hr;

    auto* handler = new (std::nothrow) CDialogEventHandler();
    if (handler == nullptr) {
        dialog->Release();
        return E_OUTOFMEMORY;
    }
    IFileDialogEvents* sink = nullptr;
    hr = handler->QueryInterface(IID_IFileDialogEvents, reinterpret_cast<void**>(&sink));
    handler->Release(); // from here on the queried pointer holds the only reference
    if (FAILED(hr)) {
        dialog->Release();
        return hr;
    }

    DWORD cookie = 0;
    hr = dialog->Advise(sink, &cookie);
    if (FAILED(hr)) {
        sink->Release();
        dialog->Release();
        return hr;
    }

    hr = setUpDialog(dialog);
    if (SUCCEEDED(hr)) hr = showAndTakeResult(dialog);

    dialog->Unadvise(cookie);
    sink->Release();
    dialog->Release();
    return hr;
}

bool setInitialFolder(IFileDialog* dialog, const std::wstring& folder) {
    if (folder.empty()) return true; // the dialog's own default location
    IShellItem* item = nullptr;
    const HRESULT hr =
        SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(&item));
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || hr == HRESULT_FROM_WIN32(ERROR_INVALID_DRIVE))
        return true;
    if (FAILED(hr)) return false;
    dialog->SetFolder(item);
    item->Release();
    return true;
}
