// Samples kept in the narrowest exact width, planar, decoded chunk by chunk: every format against the
// library's own 64-bit decode of the whole file, bit for bit, loaded and played.
#include "SampleFormatTable.h"
#include "platform/AvailableMemory.h"
#include "slots/ExactWidths.h"
#include "slots/SampleMemoryClaim.h"
#include "support/AudioFiles.h"
#include "support/PlayedValues.h"
#include "support/RenderRig.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <thread>

using sampleformats::FormatCase;
using testaudio::TempFolder;

namespace {

WideString widePath(const std::filesystem::path& file) {
    return platform::fromUtf8(file.string());
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Several chunks of reading for every channel count.
constexpr int kFrames = 20000;

// The library's decode of a whole file, as loads read it before: one read of every item.
struct Reference {
    int channels = 0;
    std::vector<double> interleaved;
    int64_t frames() const { return static_cast<int64_t>(interleaved.size()) / channels; }
    double at(int64_t frame, int channel) const {
        return interleaved[static_cast<size_t>(frame * channels + channel)];
    }
};

Reference referenceOf(const std::filesystem::path& file) {
    Reference reference;
    reference.interleaved = testaudio::readAll(file, &reference.channels);
    return reference;
}

uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Plays the file in slot 5 from a note at frame 0, in blocks of uneven lengths, and checks both outputs
// against the reference bit for bit: channels 0 and 1, or channel 0 on both sides for mono.
void expectPlaysBitForBit(const std::filesystem::path& file, const Reference& reference) {
    testaudio::RenderRig rig;
    rig.plugin.setSlotPath(5, widePath(file));
    rig.settle();
    rig.midi(0, 0x90, 41);
    const int right = reference.channels > 1 ? 1 : 0;
    const int blocks[] = {1000, 64, 4096, 777};
    int64_t frame = 0;
    for (int b = 0; frame < reference.frames() + 100; ++b) {
        const int block = blocks[b % 4];
        rig.render(block);
        for (int i = 0; i < block; ++i, ++frame) {
            const bool inFile = frame < reference.frames();
            ASSERT_EQ(bitsOf(rig.at(10, i)), bitsOf(inFile ? reference.at(frame, 0) : 0.0))
                << "frame " << frame;
            ASSERT_EQ(bitsOf(rig.at(11, i)), bitsOf(inFile ? reference.at(frame, right) : 0.0))
                << "frame " << frame;
        }
    }
}

class FormatStorage : public ::testing::TestWithParam<FormatCase> {};

} // namespace

TEST_P(FormatStorage, KeepsTheNarrowestExactWidthAndPlaysBitForBit) {
    const FormatCase& c = GetParam();
    TempFolder folder("format");
    const auto file = folder / c.fileName;
    ASSERT_TRUE(
        testaudio::writeValues(file, c.format, c.channels, testaudio::signalValues(c.channels, kFrames)))
        << "the library cannot write this format";
    const Reference reference = referenceOf(file);
    ASSERT_EQ(reference.channels, c.channels);
    ASSERT_GE(reference.frames(), kFrames - 2000); // some codecs trim or pad a little

    bindAudioFileLibrary();
    const std::unique_ptr<Sample> sample = decodeAudioFile(widePath(file)).sample;
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->frames, reference.frames());
    EXPECT_EQ(sample->channels(), c.channels);
    EXPECT_EQ(sample->values.width(), c.held);
    const size_t bytesPerValue = SampleValues::bytesPerValue(c.held);
    EXPECT_EQ(sample->values.bytes(),
              static_cast<size_t>(sample->info.frames) * std::min(c.channels, 2) * bytesPerValue);
    EXPECT_TRUE(sameBits(testaudio::playedValues(*sample),
                         testaudio::playedChannels(reference.interleaved, reference.channels)));

    ASSERT_NO_FATAL_FAILURE(expectPlaysBitForBit(file, reference));
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatStorage, ::testing::ValuesIn(sampleformats::formatCases()),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             return std::string(info.param.name);
                         });

class ShortRead : public ::testing::TestWithParam<FormatCase> {};

// A compressed file cut at 70 % of its bytes, whose header still promises every frame: what the library
// decodes before the cut plays, ending at the last complete frame. (The library itself shortens cut
// files whose length follows from their size, such as PCM WAV.)
TEST_P(ShortRead, EndsAtTheLastCompleteFrame) {
    const FormatCase& c = GetParam();
    TempFolder folder("short");
    const auto file = folder / c.fileName;
    constexpr int kLongFile = 2 * kFrames; // cut past the first chunk, mono included
    ASSERT_TRUE(
        testaudio::writeValues(file, c.format, c.channels, testaudio::signalValues(c.channels, kLongFile)));
    std::filesystem::resize_file(file, std::filesystem::file_size(file) * 7 / 10);
    Reference reference = referenceOf(file);
    ASSERT_EQ(reference.channels, c.channels);
    reference.interleaved.resize(static_cast<size_t>(reference.frames() * c.channels));

    bindAudioFileLibrary();
    const std::unique_ptr<Sample> sample = decodeAudioFile(widePath(file)).sample;
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->frames, reference.frames());
    EXPECT_GT(sample->frames, kLongFile / 2);
    EXPECT_LT(sample->frames, sample->info.frames);
    EXPECT_TRUE(sameBits(testaudio::playedValues(*sample),
                         testaudio::playedChannels(reference.interleaved, c.channels)));
    ASSERT_NO_FATAL_FAILURE(expectPlaysBitForBit(file, reference));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ShortRead,
    ::testing::Values(FormatCase{"Flac16", "cut16.flac", sampleformats::kFlac | sampleformats::kPcm16, 2,
                                 sampleformats::kShorts},
                      FormatCase{"Flac24Mono", "cut24.flac", sampleformats::kFlac | sampleformats::kPcm24, 1,
                                 sampleformats::kFloats},
                      FormatCase{"Flac16ThreeChannels", "cut3.flac",
                                 sampleformats::kFlac | sampleformats::kPcm16, 3, sampleformats::kShorts}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

namespace {

// A stand-in for the library that opens any path as the file described here and delivers its values.
struct FakeFile {
    SF_INFO info{};
    std::vector<double> values; // interleaved, what the reads deliver
    int64_t readTo = 0;
    int64_t largestRead = 0;
    int closes = 0;
};
FakeFile* gFake = nullptr;

SNDFILE* fakeOpen(const platform::NativePathChar*, int, SF_INFO* info) {
    *info = gFake->info;
    return reinterpret_cast<SNDFILE*>(gFake);
}
int64_t fakeRead(SNDFILE*, double* buffer, int64_t items) {
    gFake->largestRead = std::max(gFake->largestRead, items);
    const int64_t n = std::min<int64_t>(items, static_cast<int64_t>(gFake->values.size()) - gFake->readTo);
    std::copy_n(gFake->values.begin() + gFake->readTo, n, buffer);
    gFake->readTo += n;
    return n;
}
int fakeClose(SNDFILE*) {
    ++gFake->closes;
    return 0;
}

DecodeResult decodeFake(FakeFile& fake, const BetweenChunks& goOn = {}) {
    gFake = &fake;
    AudioFileLibrary library;
    library.open = fakeOpen;
    library.read = fakeRead;
    library.close = fakeClose;
    return decodeAudioFile(library, u"any.wav", goOn);
}

FakeFile stereo16(int64_t frames) {
    FakeFile fake;
    fake.info.frames = frames;
    fake.info.channels = 2;
    fake.info.format = sampleformats::kWav | sampleformats::kPcm16;
    for (int64_t i = 0; i < 2 * frames; ++i)
        fake.values.push_back(static_cast<double>(i % 65536 - 32768) / 32768.0);
    return fake;
}

} // namespace

// A library whose values break what the format promises (another version, a damaged file): the values
// still arrive bit for bit, widened from the first value that the width held cannot take (to floats for a
// value that floats hold, to doubles for one they do not), and the library is asked for small chunks only
// throughout.
TEST(SampleDecode, ValuesTheFormatsWidthCannotHoldWidenTheSample) {
    const struct {
        double value;
        SampleValues::Width held;
    } strays[] = {{0.1, SampleValues::Width::Double},
                  {0.5 + 1.0 / (1 << 20), SampleValues::Width::Float},
                  {1.0, SampleValues::Width::Float}, // one step past the 16-bit integers' top
                  {-1.0, SampleValues::Width::Int16}};
    for (const auto& stray : strays) {
        for (const int64_t at : {0, 5, 16383, 16384, 40000}) {
            SCOPED_TRACE(testing::Message() << stray.value << " at " << at);
            FakeFile fake = stereo16(30000);
            fake.values[static_cast<size_t>(at)] = stray.value;
            const std::vector<double> expected = fake.values;
            const std::unique_ptr<Sample> sample = decodeFake(fake).sample;
            ASSERT_TRUE(sample);
            EXPECT_EQ(sample->values.width(), stray.held);
            EXPECT_EQ(sample->frames, 30000);
            EXPECT_TRUE(sameBits(testaudio::playedValues(*sample), expected));
            EXPECT_EQ(fake.closes, 1);
            EXPECT_LE(fake.largestRead, 65536);
        }
    }
    FakeFile exact = stereo16(30000);
    const std::unique_ptr<Sample> sample = decodeFake(exact).sample;
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->values.width(), SampleValues::Width::Int16);
}

// Answers no real file gives here, and short reads of doubles (no compressed format decodes to them).
TEST(SampleDecode, LibraryAnswersOutOfLineFailOrEndCleanly) {
    struct Case {
        const char* name;
        int encoding;
        int channels;
        int64_t frames;
        size_t delivered; // values the reads deliver in all
        DecodeFailure failure;
        int64_t playable;
    } cases[] = {
        {"no channels", sampleformats::kPcm16, 0, 100, 0, DecodeFailure::kUnreadable, 0},
        {"negative length", sampleformats::kPcm16, 2, -1, 0, DecodeFailure::kUnreadable, 0},
        {"more frames than memory sizes", sampleformats::kPcm16, 2, std::numeric_limits<int64_t>::max(), 0,
         DecodeFailure::kUnreadable, 0},
        {"empty", sampleformats::kPcm16, 2, 0, 0, DecodeFailure::kNone, 0},
        {"nothing read", sampleformats::kPcm16, 2, 100, 0, DecodeFailure::kNone, 0},
        {"short read of floats", sampleformats::kPcm16, 2, 30000, 2 * 17000 + 1, DecodeFailure::kNone, 17000},
        {"short read of doubles", sampleformats::kPcm32, 2, 30000, 2 * 17000 + 1, DecodeFailure::kNone,
         17000},
        {"short read of three channels", sampleformats::kPcm32, 3, 20000, 3 * 12000 + 2, DecodeFailure::kNone,
         12000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFile fake = stereo16(30000);
        fake.info.format = sampleformats::kWav | c.encoding;
        fake.info.channels = c.channels;
        fake.info.frames = c.frames;
        fake.values.resize(c.delivered);
        const std::vector<double> delivered = fake.values;
        const DecodeResult result = decodeFake(fake);
        const std::unique_ptr<Sample>& sample = result.sample;
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_EQ(sample != nullptr, c.failure == DecodeFailure::kNone);
        EXPECT_EQ(fake.closes, 1);
        if (!sample) continue;
        EXPECT_EQ(sample->frames, c.playable);
        EXPECT_TRUE(
            sameBits(testaudio::playedValues(*sample),
                     testaudio::playedChannels(
                         std::vector<double>(delivered.begin(), delivered.begin() + c.playable * c.channels),
                         c.channels)));
    }
}

// A file the library refuses, and a decode told to stop between chunks: each says why, and an opened
// file is closed.
TEST(SampleDecode, SaysWhyNothingWasDecoded) {
    AudioFileLibrary refusing;
    refusing.open = [](const platform::NativePathChar*, int, SF_INFO*) -> SNDFILE* { return nullptr; };
    const DecodeResult refused = decodeAudioFile(refusing, u"any.wav");
    EXPECT_FALSE(refused.sample);
    EXPECT_EQ(refused.failure, DecodeFailure::kCannotOpen);

    FakeFile fake = stereo16(100000);
    int chunks = 0;
    const DecodeResult stopped = decodeFake(fake, [&] { return ++chunks < 2; });
    EXPECT_FALSE(stopped.sample);
    EXPECT_EQ(stopped.failure, DecodeFailure::kStopped);
    EXPECT_EQ(chunks, 2);
    EXPECT_EQ(fake.closes, 1);
}

// NaN and the infinities become 0 wherever they sit (every lane of the vectorised loops, each channel
// layout, every width alike); every finite value around them stays bit for bit.
TEST(SampleDecode, NonFiniteValuesBecomeZero) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const int encoding : {sampleformats::kPcm16, sampleformats::kPcm24, sampleformats::kPcm32}) {
        for (const int channels : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "encoding " << encoding << ", channels " << channels);
            FakeFile fake = stereo16(20000);
            fake.info.format = sampleformats::kWav | encoding;
            fake.info.channels = channels;
            fake.info.frames = static_cast<int64_t>(fake.values.size()) / channels;
            fake.values.resize(static_cast<size_t>(fake.info.frames * channels));
            fake.values[3] = nan;
            fake.values[4] = -nan;
            fake.values[17] = inf;
            fake.values[16384] = -inf; // the first value of the second chunk for mono
            fake.values.back() = inf;
            std::vector<double> expected = fake.values;
            for (double& value : expected)
                if (!std::isfinite(value)) value = 0.0;
            const std::unique_ptr<Sample> sample = decodeFake(fake).sample;
            ASSERT_TRUE(sample);
            EXPECT_EQ(sample->values.width(), narrowestExactWidth(fake.info.format));
            EXPECT_TRUE(
                sameBits(testaudio::playedValues(*sample), testaudio::playedChannels(expected, channels)));
        }
    }
}

// The ceiling: what the machine has available less the margin, shared by the loads under way; a claim
// given back is room again.
TEST(SampleMemory, ClaimsFitBelowAvailableMemoryLessTheMargin) {
    constexpr uint64_t kGiB = uint64_t{1} << 30;
    const uint64_t available = 4 * kGiB + kSampleMemoryMargin; // a ceiling of 4 GiB
    {
        const SampleMemoryClaim all(4 * kGiB, available);
        EXPECT_TRUE(all.granted());
        EXPECT_FALSE(SampleMemoryClaim(1, available).granted()); // the other load finds no room left
        EXPECT_TRUE(SampleMemoryClaim(0, available).granted());
    }
    EXPECT_FALSE(SampleMemoryClaim(4 * kGiB + 1, available).granted());
    {
        const SampleMemoryClaim first(3 * kGiB, available);
        EXPECT_TRUE(first.granted());
        const SampleMemoryClaim refused(2 * kGiB, available);
        EXPECT_FALSE(refused.granted()); // and gives back nothing it did not claim
        EXPECT_TRUE(SampleMemoryClaim(kGiB, available).granted());
    }
    EXPECT_TRUE(SampleMemoryClaim(4 * kGiB, available).granted());
    EXPECT_FALSE(SampleMemoryClaim(1, kSampleMemoryMargin).granted()); // a machine with the margin alone
    EXPECT_TRUE(SampleMemoryClaim(std::numeric_limits<uint64_t>::max(), std::nullopt).granted()); // unknown
}

// A FLAC file of a few kilobytes whose header claims 2^35 frames (256 GiB decoded): refused on its header
// alone, before any allocation; a file of the same format that fits still loads.
TEST(SampleDecode, AHeaderClaimingMoreThanTheMachineHoldsIsRefused) {
    TempFolder folder("ceiling");
    const auto file = folder / "claims.flac";
    ASSERT_TRUE(testaudio::write(file, testaudio::Format::Flac24, 2, 4096));
    bindAudioFileLibrary();
    ASSERT_TRUE(decodeAudioFile(widePath(file)).sample);
    {
        // STREAMINFO follows "fLaC" and its block header; its total sample count is the low 36 bits of
        // the big-endian 64-bit field 10 bytes into it.
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        char field[8];
        bytes.read(field, 5);
        ASSERT_EQ(std::string(field, 5), std::string("fLaC\0", 5)); // STREAMINFO comes first
        bytes.seekg(18);
        bytes.read(field, 8);
        field[3] = static_cast<char>((field[3] & 0xF0) | 0x08); // 2^35
        std::memset(field + 4, 0, 4);
        bytes.seekp(18);
        bytes.write(field, 8);
    }
    ASSERT_LT(platform::availablePhysicalMemory().value_or(0), uint64_t{256} << 30) << "a machine this large";
    const DecodeResult result = decodeAudioFile(widePath(file));
    EXPECT_FALSE(result.sample);
    EXPECT_EQ(result.failure, DecodeFailure::kOverMemoryCeiling);
}

// One slot's open that never returns (a stalled share) holds no other load: another file decodes
// meanwhile.
TEST(SampleDecode, AnOpenThatBlocksHoldsNoOtherDecode) {
    static std::mutex lock;
    static std::condition_variable wake;
    static bool entered = false;
    static bool released = false;
    static FakeFile fake = stereo16(100);
    gFake = &fake;
    AudioFileLibrary library;
    library.open = [](const platform::NativePathChar* path, int mode, SF_INFO* info) {
        if (platform::NativePath(path).find(platform::NativePathChar('s')) == 0) {
            std::unique_lock<std::mutex> guard(lock);
            entered = true;
            wake.notify_all();
            wake.wait(guard, [] { return released; });
            return static_cast<SNDFILE*>(nullptr);
        }
        return fakeOpen(path, mode, info);
    };
    library.read = fakeRead;
    library.close = fakeClose;
    std::thread stuck(
        [&] { EXPECT_EQ(decodeAudioFile(library, u"stuck.wav").failure, DecodeFailure::kCannotOpen); });
    {
        std::unique_lock<std::mutex> guard(lock);
        wake.wait(guard, [] { return entered; });
    }
    const DecodeResult other = decodeAudioFile(library, u"other.wav");
    EXPECT_TRUE(other.sample);
    {
        const std::lock_guard<std::mutex> guard(lock);
        released = true;
    }
    wake.notify_all();
    stuck.join();
}

// Hosts often run their audio threads with denormal inputs read as zero; the smallest floats must still
// play as the library decodes them (NaN and the infinities as 0), and the host's mode must be back after
// the block.
TEST(SamplePlay, FloatFileExtremesPlayBitForBitWithDenormalsAsZero) {
    const float denormal = std::numeric_limits<float>::denorm_min();
    const std::vector<double> values = {-0.0,
                                        denormal,
                                        -denormal,
                                        1e-40,
                                        std::numeric_limits<float>::min(),
                                        std::numeric_limits<float>::max(),
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::quiet_NaN(),
                                        1.0,
                                        -1.0,
                                        0.25};
    TempFolder folder("extremes");
    const auto file = folder / "extremes.wav";
    ASSERT_TRUE(testaudio::writeValues(file, testaudio::Format::WavFloat, 1, values));
    const Reference reference = referenceOf(file);
    ASSERT_EQ(reference.frames(), static_cast<int64_t>(values.size()));

    testaudio::RenderRig rig;
    rig.plugin.setSlotPath(0, widePath(file));
    rig.settle();
    rig.midi(0, 0x90, 36);
    const unsigned hostMode = _mm_getcsr();
    const unsigned flushingMode = hostMode | 0x8040; // flush to zero, denormals are zero
    _mm_setcsr(flushingMode);
    rig.render(64);
    const unsigned after = _mm_getcsr();
    _mm_setcsr(hostMode);
    EXPECT_EQ(after, flushingMode);
    for (int64_t f = 0; f < reference.frames(); ++f) {
        const double expected = std::isfinite(reference.at(f, 0)) ? reference.at(f, 0) : 0.0;
        EXPECT_EQ(bitsOf(rig.at(0, static_cast<int>(f))), bitsOf(expected)) << f;
        EXPECT_EQ(bitsOf(rig.at(1, static_cast<int>(f))), bitsOf(expected)) << f;
    }
}
