#include "WavFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using host::WavFileWriter;
using host::WavSampleFormat;

namespace {

std::vector<uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t le(const std::vector<uint8_t>& bytes, size_t offset, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[offset + i];
    return value;
}

} // namespace

TEST(WavFileWriter, WritesFloatSamplesAndCompletesTheHeaderOnClose) {
    const auto path = std::filesystem::temp_directory_path() / "tessivar-wav-writer-test.wav";
    for (const auto format : {WavSampleFormat::Float32, WavSampleFormat::Float64}) {
        const int bytesPerSample = format == WavSampleFormat::Float32 ? 4 : 8;
        const double first[] = {0.5, -0.25, 0.125, 1.0};
        const double second[] = {-1.0, 0.1};
        {
            WavFileWriter writer(path.u8string(), 2, 48000, format);
            ASSERT_TRUE(writer.isOpen());
            ASSERT_TRUE(writer.write(first, 2));
            ASSERT_TRUE(writer.write(second, 1));
            ASSERT_TRUE(writer.close());
        }
        const std::vector<uint8_t> bytes = readAll(path);
        const size_t dataStart = 12 + 8 + 18 + 8 + 4 + 8;
        ASSERT_EQ(bytes.size(), dataStart + 6u * bytesPerSample);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        EXPECT_EQ(le(bytes, 4, 4), bytes.size() - 8);
        EXPECT_EQ(le(bytes, 20, 2), 3u); // IEEE float
        EXPECT_EQ(le(bytes, 22, 2), 2u); // channels
        EXPECT_EQ(le(bytes, 24, 4), 48000u);
        EXPECT_EQ(le(bytes, 34, 2), 8u * bytesPerSample);
        EXPECT_EQ(le(bytes, 46, 4), 3u); // fact: frames
        EXPECT_EQ(le(bytes, dataStart - 4, 4), 6u * bytesPerSample);
        const double expected[] = {0.5, -0.25, 0.125, 1.0, -1.0, 0.1};
        for (int i = 0; i < 6; ++i) {
            double value;
            if (format == WavSampleFormat::Float32) {
                float f;
                std::memcpy(&f, bytes.data() + dataStart + 4 * i, 4);
                value = f;
                EXPECT_EQ(value, static_cast<double>(static_cast<float>(expected[i])));
            } else {
                std::memcpy(&value, bytes.data() + dataStart + 8 * i, 8);
                EXPECT_EQ(value, expected[i]);
            }
        }
    }
    std::filesystem::remove(path);
}

TEST(WavFileWriter, ReportsAFolderThatDoesNotExist) {
    WavFileWriter writer((std::filesystem::temp_directory_path() / "no-such-folder-x" / "a.wav").u8string(),
                         2, 44100, WavSampleFormat::Float32);
    EXPECT_FALSE(writer.isOpen());
    const double frame[] = {0.0, 0.0};
    EXPECT_FALSE(writer.write(frame, 1));
}
