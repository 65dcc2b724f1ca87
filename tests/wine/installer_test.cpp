// The installer under Wine, run as an administrator's script runs it (/S): it puts the bundle into the
// 64-bit Common Files VST3 folder and the CLAP module into the CLAP folder beside it, and registers its
// uninstaller; the installed host program renders a note through the installed bundle and the installed
// CLAP module bit-exact; installing over an earlier and over the same version gives the
// same installation; the registered silent uninstall leaves no file, folder or key of ours behind, and
// nothing else in Program Files, ProgramData or the registry's software keys changed; while another
// process holds the installed plug-in (either format) loaded, installing and uninstalling end with code 32
// and change nothing.
#include "platform/WideString.h"
#include "testing/ChildProcess.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

namespace fs = std::filesystem;
using host::testing::programFolder;

namespace {

const wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" TESSIVAR_PRODUCT_NAME;

std::wstring wide(const std::string& utf8) {
    const WideString text = platform::fromUtf8(utf8);
    return std::wstring(text.begin(), text.end());
}

std::string utf8(const std::wstring& text) {
    return platform::toUtf8(WideString(text.begin(), text.end()));
}

std::wstring knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SHGetKnownFolderPath(id, 0, nullptr, &path) == S_OK) folder = path;
    CoTaskMemFree(path);
    return folder;
}

// --- The registry, in the 64-bit view unless told otherwise ---

// A value of the product's uninstall key, with its type; nothing when there is none.
std::optional<std::vector<BYTE>> registryValue(const wchar_t* value, DWORD type, REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<BYTE> data(4096);
    DWORD found = 0;
    DWORD size = static_cast<DWORD>(data.size());
    const LSTATUS status = RegQueryValueExW(key, value, nullptr, &found, data.data(), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || found != type) return std::nullopt;
    data.resize(size);
    return data;
}

std::optional<std::wstring> registryString(const wchar_t* value, REGSAM view = KEY_WOW64_64KEY) {
    const auto data = registryValue(value, REG_SZ, view);
    if (!data) return std::nullopt;
    std::wstring text(reinterpret_cast<const wchar_t*>(data->data()), data->size() / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

std::optional<DWORD> registryNumber(const wchar_t* value) {
    const auto data = registryValue(value, REG_DWORD, KEY_WOW64_64KEY);
    if (!data || data->size() != sizeof(DWORD)) return std::nullopt;
    DWORD number = 0;
    std::memcpy(&number, data->data(), sizeof number);
    return number;
}

bool uninstallKeyExists(REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::set<std::wstring> subkeys(HKEY root, const wchar_t* path, REGSAM view) {
    std::set<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ | view, &key) != ERROR_SUCCESS) return names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.insert(name);
    }
    RegCloseKey(key);
    return names;
}

// --- Processes ---

// Runs a command line and waits until it and every process it started have ended (the uninstaller goes on
// in a copy of itself); returns the first process's exit code, -1 when it did not start or took too long.
int runToTheEnd(std::wstring commandLine, int timeoutSeconds = 120) {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{job, port};
    SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association,
                            sizeof association);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    int exitCode = -1;
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                       nullptr, &startup, &process)) {
        AssignProcessToJobObject(job, process.hProcess);
        ResumeThread(process.hThread);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        DWORD message = 0;
        ULONG_PTR completionKey = 0;
        LPOVERLAPPED overlapped = nullptr;
        bool ended = false;
        while (!ended) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !GetQueuedCompletionStatus(port, &message, &completionKey, &overlapped,
                                                                static_cast<DWORD>(left.count())))
                break;
            ended = message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO;
        }
        DWORD code = 0;
        if (ended && GetExitCodeProcess(process.hProcess, &code)) exitCode = static_cast<int>(code);
        if (!ended) TerminateJobObject(job, 124);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(port);
    CloseHandle(job);
    return exitCode;
}

std::wstring quoted(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

// --- Files ---

// Every file and folder under a folder, relative to it: a file's size and time of last change, or -1 and
// 0 for a folder (whose time changes with its contents). Nothing when the folder is missing.
using Tree = std::map<std::wstring, std::pair<long long, long long>>;
Tree snapshot(const std::wstring& folder) {
    Tree tree;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::wstring name = it->path().wstring().substr(folder.size());
        if (it->is_directory(error)) {
            tree[name] = {-1, 0};
        } else {
            tree[name] = {static_cast<long long>(it->file_size(error)),
                          static_cast<long long>(it->last_write_time(error).time_since_epoch().count())};
        }
    }
    return tree;
}

std::set<std::wstring> filesUnder(const std::wstring& folder) {
    std::set<std::wstring> files;
    for (const auto& [name, entry] : snapshot(folder)) {
        if (entry.first >= 0) files.insert(name);
    }
    return files;
}

std::string bytesOf(const std::wstring& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::wstring& path) {
    std::error_code error;
    return fs::exists(fs::path(path), error);
}

// Samples of a 32-bit float WAV file, interleaved; empty when it is no such file.
std::vector<float> floatSamples(const std::string& path) {
    const std::string bytes = bytesOf(wide(path));
    std::vector<float> samples;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0 && at + 8 + size <= bytes.size()) {
            samples.resize(size / sizeof(float));
            std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * sizeof(float));
            break;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

// What the software keys of the machine and the current user hold, at the top and among uninstallers.
std::set<std::wstring> softwareKeys() {
    std::set<std::wstring> all;
    const struct {
        HKEY root;
        const wchar_t* prefix;
        const wchar_t* path;
    } places[] = {
        {HKEY_LOCAL_MACHINE, L"HKLM\\", L"Software"},
        {HKEY_LOCAL_MACHINE, L"HKLM\\", L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
        {HKEY_CURRENT_USER, L"HKCU\\", L"Software"},
    };
    for (const auto& place : places) {
        for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
            for (const std::wstring& name : subkeys(place.root, place.path, view))
                all.insert(place.prefix + std::wstring(place.path) +
                           (view == KEY_WOW64_32KEY ? L" (32) " : L" ") + name);
        }
    }
    return all;
}

// Another process holding modules loaded, as a host holds the plug-in, until this is destroyed.
class ModuleHolder {
  public:
    explicit ModuleHolder(const std::vector<std::wstring>& modules) {
        const std::wstring tag = std::to_wstring(GetCurrentProcessId());
        const std::wstring heldName = L"TessivarTestHeld-" + tag, releaseName = L"TessivarTestRelease-" + tag;
        held_ = CreateEventW(nullptr, TRUE, FALSE, heldName.c_str());
        release_ = CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str());
        std::wstring commandLine =
            quoted(wide(programFolder()) + L"hold_module.exe") + L" " + heldName + L" " + releaseName;
        for (const std::wstring& module : modules)
            commandLine += L" " + quoted(module);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process))
            return;
        CloseHandle(process.hThread);
        process_ = process.hProcess;
        const HANDLE either[] = {held_, process_};
        holding_ = WaitForMultipleObjects(2, either, FALSE, 60 * 1000) == WAIT_OBJECT_0;
    }
    ~ModuleHolder() {
        SetEvent(release_);
        if (process_) {
            WaitForSingleObject(process_, 60 * 1000);
            CloseHandle(process_);
        }
        CloseHandle(held_);
        CloseHandle(release_);
    }
    ModuleHolder(const ModuleHolder&) = delete;
    ModuleHolder& operator=(const ModuleHolder&) = delete;
    bool holding() const { return holding_; }

  private:
    HANDLE held_ = nullptr, release_ = nullptr, process_ = nullptr;
    bool holding_ = false;
};

const std::set<std::wstring> kBundleFiles = {
    L"\\Contents\\x86_64-win\\Tessivar.vst3",
    L"\\Contents\\x86_64-win\\sndfile.dll",
    L"\\Contents\\Resources\\moduleinfo.json",
};

const std::set<std::wstring> kClapFiles = {
    L"\\" TESSIVAR_PRODUCT_NAME L".clap",
    L"\\sndfile.dll",
};

std::set<std::wstring> programFiles() {
    std::set<std::wstring> files = {L"\\tessivar-host.exe", L"\\Uninstall.exe", L"\\demo\\pattern.mid",
                                    L"\\demo\\render-demo.cmd"};
    for (int slot = 0; slot < 12; ++slot) {
        wchar_t name[64];
        swprintf(name, 64, L"\\demo\\sounds\\slot-%02d.wav", slot);
        files.insert(name);
    }
    return files;
}

class Installer : public ::testing::Test {
  protected:
    // Wine starts the desktop's process when a program first needs it, as that program's child: started
    // here, it stays out of the installers' process trees, which would otherwise never end.
    static void SetUpTestSuite() { GetDesktopWindow(); }

    void SetUp() override {
        programFiles_ = knownFolder(FOLDERID_ProgramFilesX64);
        vst3Folder_ = knownFolder(FOLDERID_ProgramFilesCommonX64) + L"\\VST3";
        clapFolder_ = knownFolder(FOLDERID_ProgramFilesCommonX64) + L"\\CLAP";
        ASSERT_FALSE(programFiles_.empty());
        ASSERT_NE(vst3Folder_, L"\\VST3");
        bundle_ = vst3Folder_ + L"\\" TESSIVAR_PRODUCT_NAME L".vst3";
        clapProduct_ = clapFolder_ + L"\\" TESSIVAR_PRODUCT_NAME;
        clapModule_ = clapProduct_ + L"\\" TESSIVAR_PRODUCT_NAME L".clap";
        installFolder_ = programFiles_ + L"\\" TESSIVAR_PRODUCT_NAME;
        // An installation that an interrupted run left behind.
        if (uninstallKeyExists(KEY_WOW64_64KEY)) uninstallSilently();
        ASSERT_FALSE(uninstallKeyExists(KEY_WOW64_64KEY));
    }

    void TearDown() override {
        if (uninstallKeyExists(KEY_WOW64_64KEY)) uninstallSilently();
        std::error_code ignored;
        for (const std::wstring& path : planted_)
            fs::remove(fs::path(path), ignored);
        for (const std::wstring& folder : plantedFolders_)
            fs::remove(fs::path(folder), ignored);
    }

    int install(const std::string& installer) { return runToTheEnd(quoted(wide(installer)) + L" /S"); }

    // What Apps & Features (or a script) runs.
    int uninstallSilently() {
        const std::optional<std::wstring> command = registryString(L"QuietUninstallString");
        return command ? runToTheEnd(*command) : -1;
    }

    std::string currentInstaller() const {
        return programFolder() + "..\\product\\" TESSIVAR_PACKAGE_NAME "-setup.exe";
    }
    std::string earlierInstaller() const { return programFolder() + "earlier-version-setup.exe"; }

    // A file that someone else put there; removed at the end, as is its folder if made for it.
    void plant(const std::wstring& path) {
        const fs::path file(path);
        if (!exists(file.parent_path().wstring())) plantedFolders_.push_back(file.parent_path().wstring());
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "someone else's";
        planted_.push_back(path);
    }

    // This version's files where hosts and users find them, byte for byte as built, and its registration.
    void expectInstalled() {
        const std::wstring product = wide(programFolder()) + L"..\\product\\" TESSIVAR_PRODUCT_NAME L".vst3";
        EXPECT_EQ(filesUnder(bundle_), kBundleFiles);
        for (const std::wstring& file : kBundleFiles)
            EXPECT_TRUE(bytesOf(bundle_ + file) == bytesOf(product + file)) << utf8(file);
        // The CLAP module and the same sndfile.dll, in a folder of their own.
        EXPECT_EQ(filesUnder(clapProduct_), kClapFiles);
        EXPECT_TRUE(bytesOf(clapModule_) == bytesOf(wide(TESSIVAR_CLAP_MODULE)));
        EXPECT_TRUE(bytesOf(clapProduct_ + L"\\sndfile.dll") ==
                    bytesOf(product + L"\\Contents\\x86_64-win\\sndfile.dll"));
        const std::set<std::wstring> installed = filesUnder(installFolder_);
        for (const std::wstring& file : programFiles())
            EXPECT_TRUE(installed.count(file)) << utf8(file);
        EXPECT_TRUE(bytesOf(installFolder_ + L"\\tessivar-host.exe") ==
                    bytesOf(wide(programFolder()) + L"tessivar-host.exe"));

        EXPECT_EQ(registryString(L"DisplayName"), L"" TESSIVAR_PRODUCT_NAME);
        EXPECT_EQ(registryString(L"DisplayVersion"), L"" TESSIVAR_VERSION);
        EXPECT_EQ(registryString(L"Publisher"), L"" TESSIVAR_VENDOR);
        const std::wstring uninstaller = quoted(installFolder_ + L"\\Uninstall.exe");
        EXPECT_EQ(registryString(L"UninstallString"), uninstaller);
        EXPECT_EQ(registryString(L"QuietUninstallString"), uninstaller + L" /S");
        // In KiB, give or take the rounding of each file.
        long long bytes = 0;
        size_t files = 0;
        for (const std::wstring& folder : {bundle_, clapProduct_, installFolder_}) {
            for (const auto& [name, entry] : snapshot(folder)) {
                if (entry.first >= 0) bytes += entry.first, ++files;
            }
        }
        const std::optional<DWORD> size = registryNumber(L"EstimatedSize");
        ASSERT_TRUE(size);
        EXPECT_NEAR(static_cast<double>(*size), bytes / 1024.0, static_cast<double>(files));
        // A 64-bit program's entry: none in the 32-bit view.
        EXPECT_FALSE(uninstallKeyExists(KEY_WOW64_32KEY));
    }

    std::wstring programFiles_, vst3Folder_, clapFolder_, bundle_, clapProduct_, clapModule_, installFolder_;
    std::vector<std::wstring> planted_, plantedFolders_;
};

} // namespace

TEST_F(Installer, InstallOverEarlierAndSameVersionRenderAndUninstallWithoutATrace) {
    const std::vector<std::wstring> watched = {programFiles_, knownFolder(FOLDERID_ProgramFilesX86),
                                               knownFolder(FOLDERID_ProgramData)};
    std::vector<Tree> before;
    for (const std::wstring& folder : watched)
        before.push_back(snapshot(folder));
    const std::set<std::wstring> keysBefore = softwareKeys();

    ASSERT_EQ(install(earlierInstaller()), 0);
    EXPECT_EQ(registryString(L"DisplayVersion"), L"" TESSIVAR_EARLIER_VERSION);
    ASSERT_EQ(install(currentInstaller()), 0);
    expectInstalled();

    // The installed host program plays a note through the installed bundle and the installed CLAP module.
    host::testing::TemporaryFolder scratch;
    const host::testing::TestSample sample = host::testing::makeTestSample(3, 300);
    ASSERT_TRUE(host::testing::writeTestSample(scratch.file("hit.wav"), sample));
    ASSERT_TRUE(host::testing::writeSingleNoteMidiFile(scratch.file("note.mid"), 36));
    for (const std::wstring& module : {bundle_, clapModule_}) {
        SCOPED_TRACE(utf8(module));
        const std::string out = scratch.makeFolder(module == bundle_ ? "vst3" : "clap");
        const host::testing::ChildResult render = host::testing::runChildProcess(
            utf8(installFolder_ + L"\\tessivar-host.exe"),
            {"render", utf8(module), scratch.file("note.mid"), out, "--slot", "0=" + scratch.file("hit.wav"),
             "--answer-message-boxes", "--quiet"});
        ASSERT_EQ(render.exitCode, 0) << render.output;
        EXPECT_EQ(render.output.find("message box"), std::string::npos) << render.output;
        const std::vector<float> bus0 = floatSamples(out + "\\Output-0.wav");
        ASSERT_GT(bus0.size(), 2u * 300);
        for (size_t i = 0; i < bus0.size(); ++i) {
            const int64_t frame = static_cast<int64_t>(i / 2);
            const float expected =
                frame < sample.frames() ? static_cast<float>(sample.at(frame, i % 2)) : 0.0f;
            ASSERT_EQ(bus0[i], expected) << "frame " << frame << " channel " << i % 2;
        }
    }

    ASSERT_EQ(install(currentInstaller()), 0);
    expectInstalled();

    ASSERT_EQ(uninstallSilently(), 0);
    EXPECT_FALSE(uninstallKeyExists(KEY_WOW64_64KEY));
    EXPECT_FALSE(exists(bundle_));
    EXPECT_FALSE(exists(clapProduct_));
    EXPECT_FALSE(exists(installFolder_));
    for (size_t i = 0; i < watched.size(); ++i) {
        const Tree after = snapshot(watched[i]);
        for (const auto& [name, entry] : after)
            EXPECT_TRUE(before[i].count(name)) << "left behind: " << utf8(watched[i] + name);
        for (const auto& [name, entry] : before[i]) {
            const auto found = after.find(name);
            EXPECT_TRUE(found != after.end() && found->second == entry)
                << "changed: " << utf8(watched[i] + name);
        }
    }
    EXPECT_EQ(softwareKeys(), keysBefore);
}

TEST_F(Installer, UninstallKeepsWhatOthersPutBesideIt) {
    const std::wstring otherPlugin = vst3Folder_ + L"\\Other.vst3", otherClap = clapFolder_ + L"\\Other.clap";
    plant(otherPlugin);
    plant(otherClap);
    ASSERT_EQ(install(currentInstaller()), 0);
    expectInstalled();
    const std::wstring userFile = installFolder_ + L"\\demo\\my render.wav";
    plant(userFile);
    plantedFolders_.push_back(installFolder_ + L"\\demo");
    plantedFolders_.push_back(installFolder_);

    ASSERT_EQ(uninstallSilently(), 0);
    EXPECT_FALSE(uninstallKeyExists(KEY_WOW64_64KEY));
    EXPECT_FALSE(exists(bundle_));
    EXPECT_FALSE(exists(clapProduct_));
    EXPECT_EQ(bytesOf(otherPlugin), "someone else's");
    EXPECT_EQ(bytesOf(otherClap), "someone else's");
    // Only the user's file, in the folders that hold it.
    EXPECT_EQ(filesUnder(installFolder_), std::set<std::wstring>{L"\\demo\\my render.wav"});
    EXPECT_EQ(snapshot(installFolder_).size(), 2u);
}

TEST_F(Installer, WhileAHostHoldsThePluginInstallAndUninstallChangeNothing) {
    ASSERT_EQ(install(currentInstaller()), 0);
    // A VST3 host, and a CLAP host.
    for (const std::wstring& module :
         {bundle_ + L"\\Contents\\x86_64-win\\" TESSIVAR_PRODUCT_NAME L".vst3", clapModule_}) {
        SCOPED_TRACE(utf8(module));
        const ModuleHolder host({module});
        ASSERT_TRUE(host.holding());
        const Tree bundleBefore = snapshot(bundle_), clapBefore = snapshot(clapProduct_),
                   programBefore = snapshot(installFolder_);
        const std::set<std::wstring> keysBefore = softwareKeys();
        const auto expectUnchanged = [&](const char* what) {
            EXPECT_EQ(snapshot(bundle_), bundleBefore) << what;
            EXPECT_EQ(snapshot(clapProduct_), clapBefore) << what;
            EXPECT_EQ(snapshot(installFolder_), programBefore) << what;
            EXPECT_EQ(softwareKeys(), keysBefore) << what;
            EXPECT_EQ(registryString(L"DisplayVersion"), L"" TESSIVAR_VERSION) << what;
        };
        EXPECT_EQ(install(currentInstaller()), 32);
        expectUnchanged("the same version");
        EXPECT_EQ(install(earlierInstaller()), 32);
        expectUnchanged("an earlier version");
        // Run in place, as an installer runs it, the uninstaller's exit code is its own.
        EXPECT_EQ(runToTheEnd(quoted(installFolder_ + L"\\Uninstall.exe") + L" /S _?=" + installFolder_), 32);
        expectUnchanged("the uninstaller");
        uninstallSilently();
        expectUnchanged("Apps & Features' silent uninstall");
    }
    // Once the hosts have let go, everything goes.
    ASSERT_EQ(uninstallSilently(), 0);
    EXPECT_FALSE(uninstallKeyExists(KEY_WOW64_64KEY));
    EXPECT_FALSE(exists(bundle_));
    EXPECT_FALSE(exists(clapProduct_));
    EXPECT_FALSE(exists(installFolder_));
}
