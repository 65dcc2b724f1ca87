// Loading files into note slots: the values libsndfile gives, clean failures, the reset's reloads.
#include "plugin/Tessivar.h"
#include "support/AudioFiles.h"
#include "support/PlayedValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using testaudio::Format;
using testaudio::TempFolder;

namespace {

// The narrow form of the path is taken as UTF-8, which holds where the platform's native narrow
// encoding is UTF-8. The file name with Cyrillic and Chinese letters in the format list depends on
// it.
WideString widePath(const std::filesystem::path& file) {
    return platform::fromUtf8(file.string());
}

// Copies what the slot's loaders last handed over; hasSample false for no sample.
struct SlotContent {
    bool hasSample = false;
    SF_INFO info{};
    int64_t frames = 0;
    std::vector<double> values;
};

// Everything is copied inside the callback, so the result holds no pointer into the slot and stays
// valid after a later load replaces the sample.
SlotContent contentOf(const NoteSlot& slot) {
    SlotContent content;
    slot.inspectSample([&](const Sample* sample) {
        // A null sample leaves the defaults, so hasSample tells an empty slot from a loaded file
        // of zero frames: both give frames 0 and no values.
        if (!sample) return;
        content.hasSample = true;
        content.info = sample->info;
        content.frames = sample->frames;
        content.values = testaudio::playedValues(*sample);
    });
    return content;
}

// The name becomes part of the test's name, apart from fileName, which may hold dots and non-ASCII
// letters. The channel count is the file's own, before any choice of played channels.
struct FormatCase {
    const char* name;
    const char* fileName;
    Format format;
    int channels;
};

class LoadFormat : public ::testing::TestWithParam<FormatCase> {};

} // namespace

TEST(AudioFileLibrary, IsBoundFromBesideTheModule) {
    NoteSlot slot;
    ASSERT_NE(boundAudioFileLibrary(), nullptr);
}

TEST_P(LoadFormat, GivesExactlyTheLibrarysValues) {
    const FormatCase& c = GetParam();
    TempFolder folder("load");
    const auto file = folder / c.fileName;
    // 4801 frames is an odd count, so a reader working in blocks of an even size ends on a partial
    // block.
    ASSERT_TRUE(testaudio::write(file, c.format, c.channels, 4801));
    int channels = 0;
    const std::vector<double> all = testaudio::readAll(file, &channels);
    // Without this check a failed reference read could leave both sides empty and let the
    // comparison pass on nothing.
    ASSERT_FALSE(all.empty());
    // The reference goes through the same choice of channels as playback, while info.channels must
    // still report the file's own count, 4 for quad.wav.
    const std::vector<double> expected = testaudio::playedChannels(all, channels);

    NoteSlot slot;
    ASSERT_TRUE(slot.load(widePath(file)));
    const SlotContent content = contentOf(slot);
    ASSERT_TRUE(content.hasSample);
    EXPECT_EQ(content.info.channels, c.channels);
    EXPECT_EQ(content.info.samplerate, 48000);
    EXPECT_EQ(content.frames, content.info.frames);
    // The sizes must match before memcmp, which reads expected.size() doubles from both buffers.
    ASSERT_EQ(content.values.size(), expected.size());
    // Comparing bytes allows no tolerance: even 0.0 against -0.0 would fail.
    EXPECT_EQ(0, std::memcmp(content.values.data(), expected.data(), expected.size() * sizeof(double)));
}

INSTANTIATE_TEST_SUITE_P(Formats, LoadFormat,
                         ::testing::Values(FormatCase{"Mono16", "mono.wav", Format::Wav16, 1},
                                           FormatCase{"Stereo16", "stereo.wav", Format::Wav16, 2},
                                           FormatCase{"Stereo24", "stereo24.wav", Format::Wav24, 2},
                                           FormatCase{"Float", "float.wav", Format::WavFloat, 2},
                                           FormatCase{"FourChannels", "quad.wav", Format::Wav16, 4},
                                           FormatCase{"Aiff", "take.aiff", Format::Aiff16, 2},
                                           FormatCase{"Flac", "take.flac", Format::Flac24, 2},
                                           FormatCase{"OggVorbis", "take.ogg", Format::OggVorbis, 2},
                                           FormatCase{"NonAsciiName", "Бочка 鼓 ü.wav", Format::Wav16, 2}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             // GoogleTest accepts letters and digits here but not the dots and
                             // spaces of the file names.
                             return std::string(info.param.name);
                         });

TEST(SlotLoad, ZeroFramesLoadsAndStaysSilent) {
    TempFolder folder("zero");
    ASSERT_TRUE(testaudio::writeValues(folder / "empty.wav", Format::Wav16, 2, {}));
    NoteSlot slot;
    // A file without frames counts as a successful load, unlike the failures in the next test.
    EXPECT_TRUE(slot.load(widePath(folder / "empty.wav")));
    const SlotContent content = contentOf(slot);
    EXPECT_TRUE(content.hasSample);
    EXPECT_EQ(content.frames, 0);
}

TEST(SlotLoad, BadInputFailsCleanlyDropsTheSampleAndKeepsThePath) {
    TempFolder folder("bad");
    ASSERT_TRUE(testaudio::write(folder / "good.wav", Format::Wav16, 2, 100));
    {
        // The inner block closes the stream, so its bytes are on disk before a slot opens the
        // file.
        std::ofstream garbage(folder / "garbage.wav", std::ios::binary);
        garbage << "RIFF\x10\0\0\0WAVEnot really a wave file at all";
    }
    {
        std::ofstream headerOnly(folder / "header.wav", std::ios::binary);
        headerOnly << "RIFF";
    }
    // A folder with an audio extension exists under its path, so a check for existence alone would
    // let it through.
    std::filesystem::create_directory(folder / "sub.wav");

    const std::vector<std::pair<const char*, WideString>> cases = {
        {"missing file", widePath(folder / "missing.wav")},
        {"empty path", u""},
        {"folder", widePath(folder / "sub.wav")},
        {"not audio", widePath(folder / "garbage.wav")},
        {"cut in the header", widePath(folder / "header.wav")},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        NoteSlot slot;
        // The good file goes in first, so an empty slot afterwards proves that the failed load
        // dropped a sample. A fresh slot would be empty anyway.
        ASSERT_TRUE(slot.load(widePath(folder / "good.wav")));
        EXPECT_FALSE(slot.load(path));
        EXPECT_FALSE(contentOf(slot).hasSample);
        // The failed path stays, so a later reset can try it again once the file appears.
        EXPECT_EQ(slot.path(), path);
    }
}

TEST(SlotLoad, TruncatedDataPlaysOnlyCompleteFrames) {
    TempFolder folder("cut");
    const auto file = folder / "cut.wav";
    ASSERT_TRUE(testaudio::write(file, Format::Wav16, 2, 1000));
    // Cut inside a frame: the header still promises 1000 frames.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1001);
    // A 16-bit stereo frame takes 4 bytes, so cutting 1001 bytes removes 250 frames and one byte
    // more: 749 whole frames remain, then 3 bytes of the next.
    const std::vector<double> library = testaudio::readAll(file);

    NoteSlot slot;
    ASSERT_TRUE(slot.load(widePath(file)));
    const SlotContent content = contentOf(slot);
    EXPECT_LT(content.frames, 1000);
    ASSERT_EQ(content.values.size(), static_cast<size_t>(content.frames * 2));
    // The library's own read may be longer than what the slot keeps. The bound keeps the loop
    // below inside it, and the slot's values must match its beginning.
    ASSERT_LE(content.values.size(), library.size());
    for (size_t i = 0; i < content.values.size(); ++i)
        ASSERT_EQ(content.values[i], library[i]) << i;
}

TEST(SlotLoad, SetSlotPathKeepsAFailedPathAndReplacesTheSample) {
    TempFolder folder("set");
    ASSERT_TRUE(testaudio::write(folder / "a.wav", Format::Wav16, 1, 10));
    Tessivar plugin{InstanceInfo{}};
    plugin.setSlotPath(4, widePath(folder / "a.wav"));
    // setSlotPath returns before the file is read, so the slot is inspected only after the loader
    // threads finish. The 30 seconds are a limit, not a delay.
    ASSERT_TRUE(plugin.waitForLoads(std::chrono::seconds(30)));
    EXPECT_TRUE(contentOf(plugin.noteSlot(4)).hasSample);
    plugin.setSlotPath(4, widePath(folder / "gone.wav"));
    ASSERT_TRUE(plugin.waitForLoads(std::chrono::seconds(30)));
    EXPECT_FALSE(contentOf(plugin.noteSlot(4)).hasSample);
    EXPECT_EQ(plugin.noteSlot(4).path(), widePath(folder / "gone.wav"));
}

TEST(SlotLoad, ARestoredStateLoadsSlotsWithAPathAndEmptiesSlotsWithout) {
    TempFolder folder("reset");
    ASSERT_TRUE(testaudio::write(folder / "a.wav", Format::Wav16, 2, 100));
    ASSERT_TRUE(testaudio::write(folder / "b.wav", Format::Wav16, 1, 50));
    Tessivar plugin{InstanceInfo{}};
    // Slot 7 holds a sample before the restore, so finding it empty later shows that the restore
    // removed it.
    plugin.setSlotPath(7, widePath(folder / "a.wav"));
    ASSERT_TRUE(plugin.waitForLoads(std::chrono::seconds(30)));
    // A state with new paths; slot 7's path is empty there.
    Tessivar saved{InstanceInfo{}};
    // requestLoad sets the path at once and leaves the reading to a later load with its ticket.
    // The saved state therefore needs paths, not loaded samples.
    saved.noteSlot(2).requestLoad(widePath(folder / "a.wav"));
    saved.noteSlot(5).requestLoad(widePath(folder / "b.wav"));
    saved.noteSlot(9).requestLoad(widePath(folder / "missing.wav"));
    IByteChunk state;
    ASSERT_TRUE(saved.SerializeState(state));

    // Reading starts at byte 0, so a returned position equal to the size means the whole chunk was
    // consumed.
    ASSERT_EQ(plugin.UnserializeState(state, 0), state.Size());
    ASSERT_TRUE(plugin.waitForLoads(std::chrono::seconds(30)));
    for (int i = 0; i < kNumNoteSlots; ++i) {
        SCOPED_TRACE(i);
        const SlotContent content = contentOf(plugin.noteSlot(i));
        // Slot 9 has a path but no file, and slot 7 lost its path, so both must be empty like the
        // untouched slots.
        EXPECT_EQ(content.hasSample, i == 2 || i == 5);
    }
    // The 50 frames identify b.wav, since a.wav has 100: a mix-up between slots 2 and 5 would show
    // here.
    EXPECT_EQ(contentOf(plugin.noteSlot(5)).frames, 50);
}
