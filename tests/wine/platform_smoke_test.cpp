// The Windows test set-up itself: sndfile.dll beside the program loads with the wide API, exports
// what the plug-in binds, and writes and reads back every codec we ship through wide (non-ASCII) paths.
#include "SampleFormatTable.h"
#include "slots/AudioFileLibrary.h"
#include "support/LibraryFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace sampleformats;

// What this test calls of the library: the plug-in's three functions and a few more.
struct Sndfile {
    AudioFileLibrary::OpenFn wcharOpen;
    AudioFileLibrary::CloseFn close;
    int64_t (*writefDouble)(SNDFILE* file, const double* frames, int64_t count);
    int64_t (*readfDouble)(SNDFILE* file, double* frames, int64_t count);
    AudioFileLibrary::ReadFn readDouble;
    const char* (*strError)(SNDFILE* file);
};

std::wstring programFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

template <typename Fn> void bind(HMODULE library, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    ASSERT_NE(fn, nullptr) << name;
}

class SndfileDll : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        library = LoadLibraryW((programFolder() + L"sndfile.dll").c_str());
        ASSERT_NE(library, nullptr) << "error " << GetLastError();
        bind(library, "sf_wchar_open", api.wcharOpen);
        bind(library, "sf_close", api.close);
        bind(library, "sf_writef_double", api.writefDouble);
        bind(library, "sf_readf_double", api.readfDouble);
        bind(library, "sf_read_double", api.readDouble);
        bind(library, "sf_strerror", api.strError);
    }
    static void TearDownTestSuite() { FreeLibrary(library); }

    void SetUp() override {
        if (library == nullptr || api.readDouble == nullptr) GTEST_SKIP() << "sndfile.dll did not bind";
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // Cyrillic and CJK: only the wide path reaches such a folder. One per process: ctest runs this
        // suite's cases side by side, and one's tear-down would remove the folder under another.
        folder = std::wstring(temp) + L"tessivar-smoke-\x0437\x0432\x0443\x043A-\x97F3-" +
                 std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    void TearDown() override {
        for (const std::wstring& file : files)
            DeleteFileW(file.c_str());
        RemoveDirectoryW(folder.c_str());
    }

    std::wstring file(const wchar_t* name) {
        files.push_back(folder + L"\\" + name);
        return files.back();
    }

    static HMODULE library;
    static Sndfile api;
    std::wstring folder;
    std::vector<std::wstring> files;
};
HMODULE SndfileDll::library = nullptr;
Sndfile SndfileDll::api = {};

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kFrames = kRate / 2;

// Two tones, one per channel, well inside full scale.
std::vector<double> testSignal() {
    std::vector<double> frames(kFrames * kChannels);
    for (int f = 0; f < kFrames; ++f) {
        frames[f * 2] = 0.5 * std::sin(2 * kPi * 440.0 * f / kRate);
        frames[f * 2 + 1] = 0.25 * std::sin(2 * kPi * 660.0 * f / kRate);
    }
    return frames;
}

struct Codec {
    const wchar_t* name;
    int format;
    double tolerance; // root-mean-square difference allowed: lossy codecs differ a little
};

TEST_F(SndfileDll, EveryShippedCodecRoundTripsThroughAWidePath) {
    const Codec codecs[] = {
        {L"float.wav", kWav | kFloat, 1e-7},
        {L"pcm16.wav", kWav | kPcm16, 1.0 / 32768},
        {L"pcm24.flac", kFlac | kPcm24, 1.0 / 8388608},
        {L"vorbis.ogg", kOgg | kVorbis, 0.01},
        {L"opus.opus", kOgg | kOpus, 0.05},
    };
    const std::vector<double> written = testSignal();

    for (const Codec& codec : codecs) {
        SCOPED_TRACE(testing::Message() << codec.format);
        const std::wstring path = file(codec.name);
        SF_INFO info{0, kRate, kChannels, codec.format, 0, 0};
        SNDFILE* out = api.wcharOpen(path.c_str(), libraryfiles::kWriteMode, &info);
        ASSERT_NE(out, nullptr) << api.strError(nullptr);
        EXPECT_EQ(api.writefDouble(out, written.data(), kFrames), kFrames);
        EXPECT_EQ(api.close(out), 0);

        SF_INFO readInfo{};
        SNDFILE* in = api.wcharOpen(path.c_str(), SFM_READ, &readInfo);
        ASSERT_NE(in, nullptr) << api.strError(nullptr);
        EXPECT_EQ(readInfo.channels, kChannels);
        EXPECT_EQ(readInfo.samplerate, kRate);
        EXPECT_EQ(readInfo.format, codec.format);
        EXPECT_EQ(readInfo.frames, kFrames);
        std::vector<double> read(written.size() + kChannels, 0.0);
        EXPECT_EQ(api.readDouble(in, read.data(), static_cast<int64_t>(read.size())),
                  static_cast<int64_t>(written.size()));
        EXPECT_EQ(api.close(in), 0);

        double squares = 0;
        for (size_t i = 0; i < written.size(); ++i)
            squares += (read[i] - written[i]) * (read[i] - written[i]);
        EXPECT_LE(std::sqrt(squares / written.size()), codec.tolerance);
    }
}

TEST_F(SndfileDll, OpeningAMissingFileFailsWithAReason) {
    SF_INFO info{};
    EXPECT_EQ(api.wcharOpen(file(L"missing.wav").c_str(), SFM_READ, &info), nullptr);
    EXPECT_STRNE(api.strError(nullptr), "No Error.");
}

} // namespace
