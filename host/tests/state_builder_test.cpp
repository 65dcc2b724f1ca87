#include "StateBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

using host::buildState;
using host::parseState;
using host::PluginState;

namespace {
double doubleAt(const std::vector<uint8_t>& bytes, size_t offset) {
    double value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}
} // namespace

TEST(StateBuilder, NewInstanceStateIs404Bytes) {
    const std::vector<uint8_t> bytes = buildState(PluginState{});
    ASSERT_EQ(bytes.size(), 404u);
    EXPECT_EQ(doubleAt(bytes, 0), 1.0);
    EXPECT_EQ(doubleAt(bytes, 8), 85.0);
    for (size_t offset = 16; offset < 400; offset += 8)
        EXPECT_EQ(doubleAt(bytes, offset), 0.0) << offset;
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), std::vector<uint8_t>(4, 0));
}

TEST(StateBuilder, SlotPathAbGivesTheWorkedExampleBytes) {
    PluginState state;
    state.slotPaths[0] = u"ab";
    const std::vector<uint8_t> bytes = buildState(state);
    ASSERT_EQ(bytes.size(), 420u);
    const uint8_t one[] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    const uint8_t gain[] = {0, 0, 0, 0, 0, 0x40, 0x55, 0x40};
    const uint8_t a[] = {0, 0, 0, 0, 0, 0x40, 0x58, 0x40};
    const uint8_t b[] = {0, 0, 0, 0, 0, 0x80, 0x58, 0x40};
    EXPECT_EQ(std::memcmp(bytes.data(), one, 8), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, gain, 8), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 304, a, 8), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 312, b, 8), 0);
    for (size_t i = 320; i < 420; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
}

TEST(StateBuilder, ParseReadsBackWhatBuildWrites) {
    PluginState state;
    state.parameters[0] = 12.5;
    state.parameters[36] = 1.0;
    state.slotPaths[0] = u"C:\\Samples\\kick.wav";
    state.slotPaths[11] = u"Z:\\Звуки\\音.wav";
    state.bypass = 1;
    const std::vector<uint8_t> bytes = buildState(state);

    PluginState read;
    ASSERT_TRUE(parseState(bytes, read));
    EXPECT_EQ(read.parameters, state.parameters);
    EXPECT_EQ(read.slotPaths, state.slotPaths);
    EXPECT_EQ(read.bypass, 1);

    for (size_t cut : {size_t{0}, size_t{7}, size_t{304}, bytes.size() - 1}) {
        EXPECT_FALSE(parseState(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut), read)) << cut;
    }
}
