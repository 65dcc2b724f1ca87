#include "com/HostParameterChanges.h"
#include "com/MemoryStream.h"

#include <gtest/gtest.h>

using namespace vst3;
using host::makeHostObject;
using host::MemoryStream;
using host::MemoryStreamOptions;

TEST(MemoryStream, ReadsAtMostTheCapAndReportsShortReadsWhenAsked) {
    const std::vector<uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const struct {
        MemoryStreamOptions options;
        std::vector<int32> delivered; // per read of 4 bytes until the end
        std::vector<tresult> results;
    } cases[] = {
        {{}, {4, 4, 2, 0}, {kResultOk, kResultOk, kResultOk, kResultOk}},
        {{3, false}, {3, 3, 3, 1, 0}, {kResultOk, kResultOk, kResultOk, kResultOk, kResultOk}},
        {{1 << 20, true}, {4, 4, 2, 0}, {kResultOk, kResultOk, kResultFalse, kResultFalse}},
    };
    for (const auto& c : cases) {
        const auto stream = makeHostObject<MemoryStream>(bytes, c.options);
        std::vector<uint8_t> read;
        for (size_t i = 0; i < c.delivered.size(); ++i) {
            uint8_t buffer[4] = {};
            int32 got = -1;
            EXPECT_EQ(stream->read(buffer, 4, &got), c.results[i]) << i;
            EXPECT_EQ(got, c.delivered[i]) << i;
            read.insert(read.end(), buffer, buffer + got);
        }
        EXPECT_EQ(read, bytes);
    }
}

TEST(MemoryStream, SeeksWithinTheBytesAndWritesOverOrAppends) {
    const auto stream = makeHostObject<MemoryStream>();
    uint8_t data[] = {1, 2, 3};
    int32 written = 0;
    ASSERT_EQ(stream->write(data, 3, &written), kResultOk);
    EXPECT_EQ(written, 3);
    int64 position = -1;
    EXPECT_EQ(stream->seek(-2, kIBSeekEnd, &position), kResultOk);
    EXPECT_EQ(position, 1);
    ASSERT_EQ(stream->write(data, 3, &written), kResultOk);
    EXPECT_EQ(stream->bytes(), (std::vector<uint8_t>{1, 1, 2, 3}));
    EXPECT_EQ(stream->tell(&position), kResultOk);
    EXPECT_EQ(position, 4);
    EXPECT_EQ(stream->seek(-1, kIBSeekSet, &position), kInvalidArgument);
    EXPECT_EQ(stream->seek(1, kIBSeekEnd, &position), kInvalidArgument);
    EXPECT_EQ(stream->seek(0, 7, &position), kInvalidArgument);
}

TEST(HostParameterChanges, OneQueuePerParameterWithPointsInOffsetOrder) {
    const auto changes = makeHostObject<host::HostParameterChanges>();
    int32 index = -1;
    IParamValueQueue* first = changes->addParameterData(65545, index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(changes->addParameterData(7, index)->getParameterId(), 7u);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(changes->addParameterData(65545, index), first);
    EXPECT_EQ(index, 0);

    for (const auto& [offset, value] : {std::pair{20, 0.2}, {5, 0.05}, {20, 0.4}, {10, 0.1}}) {
        first->addPoint(offset, value, index);
    }
    ASSERT_EQ(first->getPointCount(), 3);
    const std::pair<int32, double> expected[] = {{5, 0.05}, {10, 0.1}, {20, 0.4}};
    for (int32 i = 0; i < 3; ++i) {
        int32 offset = -1;
        ParamValue value = -1;
        ASSERT_EQ(first->getPoint(i, offset, value), kResultOk);
        EXPECT_EQ(offset, expected[i].first);
        EXPECT_EQ(value, expected[i].second);
    }
    int32 offset;
    ParamValue value;
    EXPECT_EQ(first->getPoint(3, offset, value), kInvalidArgument);
    EXPECT_EQ(changes->getParameterData(2), nullptr);
}
