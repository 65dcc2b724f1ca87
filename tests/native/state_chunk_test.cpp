// The saved state: its exact bytes, round trips, and any bytes a host may hand back.
#include "plugin/Tessivar.h"
#include "plugin/TessivarConfig.h"
#include "support/RenderRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

std::vector<uint8_t> bytesOf(const IByteChunk& chunk) {
    return {chunk.GetData(), chunk.GetData() + chunk.Size()};
}

std::vector<uint8_t> saved(const Tessivar& plugin) {
    IByteChunk chunk;
    EXPECT_TRUE(plugin.SerializeState(chunk));
    return bytesOf(chunk);
}

IByteChunk chunkOf(const std::vector<uint8_t>& bytes) {
    IByteChunk chunk;
    chunk.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
    return chunk;
}

void putDouble(std::vector<uint8_t>& bytes, double value) {
    uint8_t raw[8];
    std::memcpy(raw, &value, 8);
    bytes.insert(bytes.end(), raw, raw + 8);
}

// A chunk built value by value: 1.0, Gain, 36 zeros, then the given paths.
std::vector<uint8_t> stateWith(const std::vector<std::vector<double>>& paths, double leading = 1.0) {
    std::vector<uint8_t> bytes;
    putDouble(bytes, leading);
    putDouble(bytes, 85.0);
    for (int i = 1; i < 37; ++i)
        putDouble(bytes, 0.0);
    for (const auto& path : paths) {
        for (double unit : path)
            putDouble(bytes, unit);
        putDouble(bytes, 0.0);
    }
    return bytes;
}

} // namespace

TEST(StateChunk, NewInstanceSaves400BytesOfPluginData) {
    Tessivar plugin{InstanceInfo{}};
    const std::vector<uint8_t> bytes = saved(plugin);
    // With the wrapper's 4-byte bypass flag this makes the 404 bytes a host stores.
    ASSERT_EQ(bytes.size(), 400u);
    EXPECT_EQ(bytes, stateWith(std::vector<std::vector<double>>(12)));
}

TEST(StateChunk, PathAbInSlot0GivesTheDocumentedBytes) {
    Tessivar plugin{InstanceInfo{}};
    plugin.noteSlot(0).requestLoad(u"ab");
    const std::vector<uint8_t> bytes = saved(plugin);
    ASSERT_EQ(bytes.size(), 416u);
    const std::vector<uint8_t> head = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0x40, 0x55, 0x40};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    EXPECT_TRUE(std::all_of(bytes.begin() + 16, bytes.begin() + 304, [](uint8_t b) { return b == 0; }));
    const std::vector<uint8_t> ab = {0, 0, 0, 0, 0, 0x40, 0x58, 0x40, 0, 0, 0, 0, 0, 0x80, 0x58, 0x40};
    EXPECT_TRUE(std::equal(ab.begin(), ab.end(), bytes.begin() + 304));
    EXPECT_TRUE(std::all_of(bytes.begin() + 320, bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST(StateChunk, RestoreBringsBackEveryPathAndTheParameters) {
    const WideString paths[12] = {u"C:\\Samples\\kick.wav",
                                  u"",
                                  u"D:\\Ünïcödé\\Бочка.flac",
                                  u"\\\\server\\share\\鼓.wav",
                                  u"x",
                                  u"😀\\🎵.wav",
                                  u"",
                                  u"C:\\a b\\c;d.aiff",
                                  u"",
                                  u"E:\\long" + WideString(3000, u'z'),
                                  u"\xD83D",
                                  u"F:\\last.wav"};
    Tessivar source{InstanceInfo{}};
    for (int i = 0; i < 12; ++i)
        source.noteSlot(i).requestLoad(paths[i]);
    source.GetParam(kGain)->Set(12.34);
    const std::vector<uint8_t> bytes = saved(source);

    Tessivar target{InstanceInfo{}};
    for (int i = 0; i < 12; ++i)
        target.noteSlot(i).requestLoad(u"C:\\old.wav");
    EXPECT_EQ(target.UnserializeState(chunkOf(bytes), 0), static_cast<int>(bytes.size()));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(target.noteSlot(i).path(), paths[i]) << i;
    EXPECT_EQ(target.GetParam(kGain)->Value(), 12.34);
    EXPECT_EQ(saved(target), bytes);
}

TEST(StateChunk, ReaderFollowsTheStoredLayout) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int startPos;
        int expectedPos;
        std::vector<WideString> expectedPaths; // the first ones; the rest empty
    };
    std::vector<uint8_t> prefixed = {1, 2, 3};
    const auto plain = stateWith({{97, 98}, {}, {}, {120}, {}, {}, {}, {}, {}, {}, {}, {}});
    prefixed.insert(prefixed.end(), plain.begin(), plain.end());
    auto cutInSlot5 = stateWith({{97}, {}, {}, {}, {}, {65, 66, 67, 68}});
    cutInSlot5.resize(cutInSlot5.size() - 8 * 2 - 3); // ends inside slot 5's third code unit
    // -0.0 ends slot 0's path at once, so the next terminator is slot 1's.
    const auto oddValues = stateWith({{-0.0},
                                      {66.9, -1.0, 65536.0 + 65, 4294967296.0, NAN, INFINITY, 0.5},
                                      {},
                                      {},
                                      {},
                                      {},
                                      {},
                                      {},
                                      {},
                                      {},
                                      {}});
    const Case cases[] = {
        {"leading 2.0",
         stateWith({{97}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}, 2.0),
         0,
         8 * (1 + 37 + 2 + 11),
         {u"a"}},
        {"start position", prefixed, 3, static_cast<int>(prefixed.size()), {u"ab", u"", u"", u"x"}},
        {"cut inside slot 5", cutInSlot5, 0, -1, {u"a", u"", u"", u"", u"", u"AB"}},
        {"empty", {}, 0, -1, {}},
        {"cut in the parameters", std::vector<uint8_t>(100, 0), 0, -1, {}},
        {"negative zero ends a path; odd values still give code units",
         oddValues,
         0,
         static_cast<int>(oddValues.size()),
         {u"", u"", WideString{u'B', u'\xFFFF', u'A', 0, 0, 0, 0}}},
        {"negative start", plain, -8, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tessivar plugin{InstanceInfo{}};
        for (int i = 0; i < 12; ++i)
            plugin.noteSlot(i).requestLoad(u"C:\\before.wav");
        EXPECT_EQ(plugin.UnserializeState(chunkOf(c.bytes), c.startPos), c.expectedPos);
        for (int i = 0; i < 12; ++i) {
            const WideString expected =
                i < static_cast<int>(c.expectedPaths.size()) ? c.expectedPaths[i] : u"";
            EXPECT_EQ(plugin.noteSlot(i).path(), expected) << "slot " << i;
        }
    }
}

TEST(StateChunk, StoredParameterValuesAreAppliedWhereUsable) {
    std::vector<uint8_t> bytes;
    putDouble(bytes, 1.0);
    putDouble(bytes, NAN);       // Gain keeps its value
    putDouble(bytes, 7.0);       // button 1 clamps to 1
    putDouble(bytes, -INFINITY); // button 2 keeps 0
    for (int i = 3; i < 37; ++i)
        putDouble(bytes, 0.0);
    for (int i = 0; i < 12; ++i)
        putDouble(bytes, 0.0);
    Tessivar plugin{InstanceInfo{}};
    plugin.GetParam(kGain)->Set(33.0);
    EXPECT_EQ(plugin.UnserializeState(chunkOf(bytes), 0), static_cast<int>(bytes.size()));
    EXPECT_EQ(plugin.GetParam(kGain)->Value(), 33.0);
    EXPECT_EQ(plugin.GetParam(1)->Value(), 1.0);
    EXPECT_EQ(plugin.GetParam(2)->Value(), 0.0);
}

TEST(StateChunk, RestoredFilesLoadAtOnceAndSoundWithoutAReset) {
    testaudio::RenderRig rig;
    const WideString oldFile = rig.loadSlot(0, 1, std::vector<double>(100, 0.25));
    const WideString newFile = rig.loadSlot(1, 1, std::vector<double>(100, 0.5));
    rig.loadSlot(3, 1, std::vector<double>(100, 0.75));
    rig.plugin.setSlotPath(0, oldFile);
    rig.settle();

    // A saved project: slot 0 now holds the new file, slot 3 has no file.
    Tessivar other{InstanceInfo{}};
    other.noteSlot(0).requestLoad(newFile);
    IByteChunk chunk;
    ASSERT_TRUE(other.SerializeState(chunk));
    ASSERT_EQ(rig.plugin.UnserializeState(chunk, 0), chunk.Size());

    auto playSlots0And3 = [&] {
        rig.midi(0, 0x90, 36);
        rig.midi(0, 0x90, 39);
        rig.render(8);
        return std::make_pair(rig.at(0, 0), rig.at(6, 0));
    };
    // The new file shows at once, as loading until it is in; no reset comes.
    const SlotDisplay shown = rig.plugin.noteSlot(0).display();
    EXPECT_EQ(shown.path, newFile);
    EXPECT_TRUE(shown.status == SlotStatus::kLoading || shown.status == SlotStatus::kLoaded);
    rig.settle();
    EXPECT_EQ(rig.plugin.noteSlot(0).status(), SlotStatus::kLoaded);
    EXPECT_EQ(rig.plugin.noteSlot(3).status(), SlotStatus::kEmpty);
    EXPECT_EQ(playSlots0And3(), std::make_pair(0.5, 0.0));

    // The same state again reads nothing: every slot keeps the very sample it holds.
    const Sample* held = nullptr;
    rig.plugin.noteSlot(0).inspectSample([&](const Sample* sample) { held = sample; });
    ASSERT_EQ(rig.plugin.UnserializeState(chunk, 0), chunk.Size());
    rig.settle();
    rig.plugin.noteSlot(0).inspectSample([&](const Sample* sample) { EXPECT_EQ(sample, held); });
    EXPECT_EQ(playSlots0And3(), std::make_pair(0.5, 0.0));
}

// Seeded random corruption of real states: never a crash, never a read outside the chunk (ASan), and
// the result is always the end of the data or -1. TESSIVAR_FUZZ_SECONDS sets how long it runs.
TEST(StateChunk, SurvivesRandomlyCorruptedInput) {
    const char* secondsText = std::getenv("TESSIVAR_FUZZ_SECONDS");
    const double seconds = secondsText ? std::atof(secondsText) : 1.0;
    std::mt19937_64 random(20261215);
    Tessivar seedSource{InstanceInfo{}};
    for (int i = 0; i < 12; ++i)
        seedSource.noteSlot(i).requestLoad(i % 3 ? u"C:\\Samples\\ab" : u"");
    const std::vector<uint8_t> seed = saved(seedSource);

    Tessivar plugin{InstanceInfo{}};
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long inputs = 0;
    while (std::chrono::steady_clock::now() < until) {
        for (int batch = 0; batch < 64; ++batch, ++inputs) {
            std::vector<uint8_t> bytes = seed;
            switch (random() % 4) {
            case 0:
                bytes.resize(random() % (bytes.size() + 1));
                break;
            case 1:
                for (int k = 0, n = 1 + static_cast<int>(random() % 16); k < n; ++k)
                    bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
                break;
            case 2: {
                const double special[] = {NAN,    INFINITY,     -INFINITY, -1.0, 1e300,
                                          -1e300, 4294967296.5, 65535.9,   -0.0};
                const size_t at = (random() % (bytes.size() / 8)) * 8;
                std::memcpy(bytes.data() + at, &special[random() % 9], 8);
                break;
            }
            default:
                bytes.resize(random() % 4096);
                for (auto& b : bytes)
                    b = static_cast<uint8_t>(random());
            }
            const int pos = plugin.UnserializeState(chunkOf(bytes), static_cast<int>(random() % 3) * 8 - 8);
            ASSERT_TRUE(pos == -1 || (pos >= 0 && pos <= static_cast<int>(bytes.size())));
            size_t units = 0;
            for (int i = 0; i < 12; ++i)
                units += plugin.noteSlot(i).path().size();
            ASSERT_LE(units * 8, bytes.size());
        }
    }
    std::printf("state reader: %ld corrupted inputs in %.0f s without a finding\n", inputs, seconds);
}
