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
constexpr HRESULT kCancelled = HRESULT_FROM_WIN32(ERROR_CANCELLED);

HRESULT setUpDialog(IFileDialog* dialog) {
    FILEOPENDIALOGOPTIONS options = 0;
    HRESULT hr = dialog->GetOptions(&options);
    if (SUCCEEDED(hr)) hr = dialog->SetOptions(options | FOS_FORCEFILESYSTEM);
    if (SUCCEEDED(hr)) hr = dialog->SetFileTypes(ARRAYSIZE(kFileTypes), kFileTypes);
    if (SUCCEEDED(hr)) hr = dialog->SetFileTypeIndex(kAudioTypeIndex);
    if (SUCCEEDED(hr)) hr = dialog->SetDefaultExtension(L"wav");
    return hr;
}

// Shows the dialog and, on a pick, stores the picked file's path. `failedAtFolder`: Show failed other than
// by the user's cancel with the folder set.
HRESULT showAndTakeResult(IFileDialog* dialog, HWND owner, const std::wstring& folder, bool& failedAtFolder) {
    const bool folderSet = setInitialFolder(dialog, folder);
    HRESULT hr = dialog->Show(owner);
    failedAtFolder = folderSet && FAILED(hr) && hr != kCancelled;
    if (FAILED(hr)) return hr;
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

// One dialog, opened in `folder` (empty: the default location).
HRESULT chooseIn(HWND owner, const std::wstring& folder, bool& failedAtFolder) {
    failedAtFolder = false;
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
    if (SUCCEEDED(hr)) hr = showAndTakeResult(dialog, owner, folder, failedAtFolder);

    dialog->Unadvise(cookie);
    sink->Release();
    dialog->Release();
    return hr;
}

} // namespace

std::wstring directoryPart(std::wstring path) {
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    const size_t separator = path.rfind(L'\\');
    return separator == std::wstring::npos ? path : path.substr(0, separator);
}

HRESULT chooseSampleFile(HWND owner) {
    const std::wstring folder = directoryPart(lastChosenPath);
    bool failedAtFolder = false;
    const HRESULT hr = chooseIn(owner, folder, failedAtFolder);
    // A folder that the shell parsed but the dialog could not open (a share gone offline, a drive
    // without its medium): the default location rather than nothing.
    if (failedAtFolder) return chooseIn(owner, {}, failedAtFolder);
    return hr;
}

bool setInitialFolder(IFileDialog* dialog, const std::wstring& folder) {
    if (folder.empty()) return false; // the dialog's own default location
    IShellItem* item = nullptr;
    if (FAILED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_IShellItem,
                                           reinterpret_cast<void**>(&item))))
        return false;
    // Something that is no folder (a file where the folder should be) would open an empty view.
    SFGAOF attributes = 0;
    const bool set = SUCCEEDED(item->GetAttributes(SFGAO_FOLDER, &attributes)) &&
                     (attributes & SFGAO_FOLDER) && SUCCEEDED(dialog->SetFolder(item));
    item->Release();
    return set;
}
