// The component state through the real module: sizes, bytes, streams that deliver little per read,
// and the framing rule for hosts that report failure on short reads.
#include "PluginInstance.h"
#include "StateBuilder.h"
#include "com/MemoryStream.h"
#include "module_tests.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

using namespace moduletests;

namespace {

std::vector<uint8_t> savedState(const PluginInstance& instance) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(instance.saveState(bytes));
    return bytes;
}

std::vector<uint8_t> stateWithSlot0(const WideString& path) {
    host::PluginState state;
    state.slotPaths[0] = path;
    return host::buildState(state);
}

} // namespace

TEST(PluginState, NewInstanceSaves404Bytes) {
    const auto instance = newInstance();
    ASSERT_TRUE(instance);
    const std::vector<uint8_t> bytes = savedState(*instance);
    EXPECT_EQ(bytes.size(), 404u);
    EXPECT_EQ(bytes, host::buildState(host::PluginState{}));
}

TEST(PluginState, SlotPathAbSavesTheWorkedExample) {
    const auto instance = newInstance();
    ASSERT_TRUE(instance);
    const std::vector<uint8_t> ab = stateWithSlot0(u"ab");
    ASSERT_EQ(ab.size(), 420u);
    ASSERT_TRUE(instance->restoreState(ab));
    EXPECT_EQ(savedState(*instance), ab);
}

TEST(PluginState, StreamsThatDeliverLittlePerRead) {
    const std::vector<uint8_t> state = stateWithSlot0(u"C:\\Samples\\Звук 音.wav");
    for (const int32 cap : {1, 7, 128, 1000}) {
        SCOPED_TRACE(cap);
        const auto instance = newInstance();
        ASSERT_TRUE(instance);
        const auto stream = host::makeHostObject<MemoryStream>(state, MemoryStreamOptions{cap, false});
        ASSERT_EQ(instance->component()->setState(stream.get()), kResultOk);
        EXPECT_GE(stream->readCalls(), static_cast<int>(state.size() / static_cast<size_t>(cap)));
        EXPECT_EQ(savedState(*instance), state);
    }
}

TEST(PluginState, SaveIntoOneInstanceRestoreIntoAnother) {
    const auto first = newInstance();
    const auto second = newInstance();
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->restoreState(stateWithSlot0(u"Z:\\a.wav")));
    const auto written = host::makeHostObject<MemoryStream>();
    ASSERT_EQ(first->component()->getState(written.get()), kResultOk);
    int64 end = 0;
    ASSERT_EQ(written->seek(0, kIBSeekSet, &end), kResultOk);
    ASSERT_EQ(second->component()->setState(written.get()), kResultOk);
    EXPECT_EQ(savedState(*second), stateWithSlot0(u"Z:\\a.wav"));
}

TEST(PluginState, ShortReadsReportedAsFailureCountOnlyForWaveLab) {
    // 128-byte pieces: the last piece of a 420-byte state is short and reports failure. Other hosts
    // lose its bytes, so the bypass flag is missing; WaveLab's bytes are kept.
    const std::vector<uint8_t> state = stateWithSlot0(u"ab");
    const struct {
        const char16_t* hostName;
        tresult expected;
    } cases[] = {
        {u"WaveLab 11", kResultOk},
        {u"Steinberg WAVELAB Pro", kResultOk},
        {u"WaveLab Elements 11", kResultFalse},
        {u"Test Host", kResultFalse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.hostName));
        const auto instance = newInstance(c.hostName);
        ASSERT_TRUE(instance);
        const auto stream = host::makeHostObject<MemoryStream>(state, MemoryStreamOptions{1 << 20, true});
        EXPECT_EQ(instance->component()->setState(stream.get()), c.expected);
        if (c.expected == kResultOk) {
            EXPECT_EQ(savedState(*instance), state);
        }
    }
}

TEST(PluginState, EmptyOrCutStatesFailAndClearTheRest) {
    const auto instance = newInstance();
    ASSERT_TRUE(instance);
    ASSERT_TRUE(instance->restoreState(stateWithSlot0(u"keep")));
    EXPECT_FALSE(instance->restoreState({}));
    EXPECT_EQ(savedState(*instance), host::buildState(host::PluginState{}));

    // Cut in the middle of slot 0's path: slot 0 keeps the code units read so far.
    const std::vector<uint8_t> full = stateWithSlot0(u"abcd");
    EXPECT_FALSE(instance->restoreState(std::vector<uint8_t>(full.begin(), full.begin() + 304 + 16)));
    EXPECT_EQ(savedState(*instance), stateWithSlot0(u"ab"));
}

TEST(PluginState, ControllerStateIsEmptyAndAccepted) {
    const auto instance = newInstance();
    ASSERT_TRUE(instance);
    const auto out = host::makeHostObject<MemoryStream>();
    EXPECT_EQ(instance->controller()->getState(out.get()), kResultOk);
    EXPECT_TRUE(out->bytes().empty());
    const auto in = host::makeHostObject<MemoryStream>(std::vector<uint8_t>{1, 2, 3});
    EXPECT_EQ(instance->controller()->setState(in.get()), kResultOk);
}
