#include "ProcessBenchmark.h"

#include "BlockProcessor.h"
#include "PluginInstance.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace host {

using namespace vst3;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFirstNote = 36;
constexpr int kNoteCount = 12;
constexpr double kRetriggerSeconds = 0.25; // short enough that every slot keeps sounding

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

} // namespace

bool runProcessBenchmark(const PluginModule& module, const TUID cid, const std::vector<uint8_t>& state,
                         const ProcessBenchmarkOptions& options, std::FILE* out) {
    std::string error;
    std::vector<double> creation;
    for (int i = 0; i < options.instances; ++i) {
        const auto started = Clock::now();
        std::unique_ptr<PluginInstance> instance =
            PluginInstance::create(module, cid, options.hostName, error);
        creation.push_back(microseconds(Clock::now() - started));
        if (!instance) {
            std::fprintf(out, "cannot create an instance: %s\n", error.c_str());
            return false;
        }
    }
    std::sort(creation.begin(), creation.end());
    std::fprintf(out, "instance creation (create + initialize), %d instances: median %.1f us, min %.1f us\n",
                 options.instances, creation[creation.size() / 2], creation.front());

    std::unique_ptr<PluginInstance> instance = PluginInstance::create(module, cid, options.hostName, error);
    if (!instance || !instance->restoreState(state) ||
        !instance->setupProcessing(options.setup.sampleRate, options.setup.blockSize,
                                   options.setup.symbolicSampleSize)) {
        std::fprintf(out, "cannot prepare the instance for processing\n");
        return false;
    }
    BlockProcessorOptions blockOptions;
    static_cast<ProcessingSetup&>(blockOptions) = options.setup;
    BlockProcessor block(*instance, blockOptions);
    for (int bus = 0; bus < block.outputBusCount(); ++bus)
        block.activateBus(kOutput, bus, true);
    if (!instance->start()) {
        std::fprintf(out, "the plug-in did not start processing\n");
        return false;
    }

    const int64 total = static_cast<int64>(options.seconds * options.setup.sampleRate);
    const int64 retrigger = static_cast<int64>(kRetriggerSeconds * options.setup.sampleRate);
    int64 nextTrigger = 0;
    std::vector<double> blocks;
    double sounding = 0.0;
    for (int64 position = 0; position < total; position += options.setup.blockSize) {
        while (nextTrigger < position + options.setup.blockSize) {
            for (int note = 0; note < kNoteCount; ++note) {
                Event e = makeNoteOn(static_cast<int32>(nextTrigger - position), 0, kFirstNote + note, 1.0f);
                block.events().addEvent(e);
            }
            nextTrigger += retrigger;
        }
        if (block.process(options.setup.blockSize) != kResultOk) {
            std::fprintf(out, "process() failed\n");
            return false;
        }
        blocks.push_back(std::chrono::duration<double, std::nano>(block.lastProcessDuration()).count());
        for (int bus = 0; bus < block.outputBusCount(); ++bus) {
            sounding = std::max(sounding, std::fabs(block.output(bus, 0, options.setup.blockSize - 1)));
        }
    }
    instance->stop();
    std::sort(blocks.begin(), blocks.end());
    double sum = 0.0;
    for (double b : blocks)
        sum += b;
    const double meanNs = sum / static_cast<double>(blocks.size());
    const double blockNs = options.setup.blockSize / options.setup.sampleRate * 1e9;
    std::fprintf(
        out,
        "process(), %d-bit, %d frames per block, %zu blocks, every slot retriggered each %.2f s:\n"
        "  mean %.0f ns per block (%.2f ns per frame), median %.0f ns, %.0fx faster than real time\n",
        options.setup.symbolicSampleSize == kSample32 ? 32 : 64, options.setup.blockSize, blocks.size(),
        kRetriggerSeconds, meanNs, meanNs / options.setup.blockSize, blocks[blocks.size() / 2],
        blockNs / meanNs);
    if (sounding == 0.0) std::fprintf(out, "  note: every output was silent (no slot files loaded?)\n");
    return true;
}

} // namespace host
