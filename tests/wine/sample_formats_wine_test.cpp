// Every format through the real module and the real sndfile.dll: each slot plays exactly the values the
// library's own decode of the whole file gives, bit for bit, whether kept as floats or as doubles.
#include "BlockProcessor.h"
#include "PluginInstance.h"
#include "SampleFormatTable.h"
#include "support/LibraryFiles.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vst3;
using sampleformats::FormatCase;

namespace {

constexpr int kFrames = 20000; // several chunks of reading for every channel count
constexpr int kBlock = 4096;

uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class FormatThroughTheModule : public ::testing::TestWithParam<FormatCase> {};

} // namespace

TEST_P(FormatThroughTheModule, PlaysTheLibrarysValuesBitForBit) {
    const FormatCase& c = GetParam();
    ASSERT_TRUE(libraryfiles::available());
    host::testing::TemporaryFolder folder;
    const std::string path = folder.file(c.fileName);
    const host::testing::TestSample signal = host::testing::makeTestSample(3, kFrames, c.channels);
    if (!libraryfiles::write(path, c.format, c.channels, signal.interleaved)) {
        if (sampleformats::needsMpeg(c)) GTEST_SKIP() << "sndfile.dll is built without MPEG";
        FAIL() << "sndfile.dll cannot write this format";
    }
    const libraryfiles::Decoded reference = libraryfiles::readAll(path);
    ASSERT_EQ(reference.channels, c.channels);
    ASSERT_GE(reference.frames(), kFrames - 2000); // some codecs trim or pad a little

    const host::PluginModule& module = host::testing::sharedPluginModule();
    std::string error;
    auto instance = host::PluginInstance::create(module, module.classes().at(0).cid, u"Test Host", error);
    ASSERT_TRUE(instance) << error;
    ASSERT_TRUE(instance->restoreState(host::testing::stateWithSlots({{0, path}})));
    ASSERT_TRUE(instance->setupProcessing(48000.0, kBlock, kSample64));
    host::BlockProcessorOptions options;
    options.sampleRate = 48000.0;
    options.blockSize = kBlock;
    options.symbolicSampleSize = kSample64;
    host::BlockProcessor block(*instance, options);
    ASSERT_TRUE(instance->start());
    Event note = host::makeNoteOn(0, 0, 36, 1.0f);
    block.events().addEvent(note);

    const int right = c.channels > 1 ? 1 : 0;
    for (long long start = 0; start < reference.frames() + 100; start += kBlock) {
        ASSERT_EQ(block.process(kBlock), kResultOk);
        for (int i = 0; i < kBlock; ++i) {
            const long long frame = start + i;
            const bool inFile = frame < reference.frames();
            const auto item = static_cast<size_t>(frame * c.channels);
            ASSERT_EQ(bitsOf(block.output(0, 0, i)), bitsOf(inFile ? reference.interleaved[item] : 0.0))
                << "frame " << frame;
            ASSERT_EQ(bitsOf(block.output(0, 1, i)),
                      bitsOf(inFile ? reference.interleaved[item + right] : 0.0))
                << "frame " << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatThroughTheModule, ::testing::ValuesIn(sampleformats::formatCases()),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             return std::string(info.param.name);
                         });
