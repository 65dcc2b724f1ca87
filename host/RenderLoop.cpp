#include "RenderLoop.h"

#include "ProgressReporter.h"
#include "WavFileWriter.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace host {

namespace {
constexpr int kOutputChannels = 2; // files are stereo whatever the bus carries
} // namespace

std::string busFileName(const std::string& busName, int busIndex) {
    std::string name;
    for (char c : busName) {
        const bool unsafe = c == ' ' || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                            c == '"' || c == '<' || c == '>' || c == '|';
        name += unsafe ? '-' : c;
    }
    if (name.empty()) name = "bus-" + std::to_string(busIndex);
    return name + ".wav";
}

std::vector<int> busesToRender(const std::vector<int>& asked, int busCount, std::string& error) {
    std::vector<int> buses;
    if (asked.empty()) {
        for (int bus = 0; bus < busCount; ++bus)
            buses.push_back(bus);
        return buses;
    }
    for (const int bus : asked) {
        if (bus < 0 || bus >= busCount) {
            error = "the plug-in has no output bus " + std::to_string(bus);
            return {};
        }
        buses.push_back(bus);
    }
    return buses;
}

RenderResult renderBlocks(RenderTarget& target, const MidiSequence& sequence,
                          const std::vector<std::pair<int, std::string>>& buses,
                          const RenderOptions& options) {
    RenderResult result;
    std::vector<std::unique_ptr<WavFileWriter>> writers;
    for (const auto& [bus, name] : buses) {
        BusRender render{bus, name, options.outputFolder + "/" + busFileName(name, bus), 0.0};
        writers.push_back(std::make_unique<WavFileWriter>(render.file, kOutputChannels,
                                                          static_cast<int>(options.setup.sampleRate),
                                                          WavSampleFormat::Float32));
        if (!writers.back()->isOpen()) {
            result.error = "cannot write " + render.file;
            return result;
        }
        result.buses.push_back(render);
    }

    const auto framesAt = [&](double seconds) {
        return static_cast<int64_t>(std::llround(seconds * options.setup.sampleRate));
    };
    const int64_t sequenceEnd = framesAt(sequence.endSeconds);
    const int64_t hardEnd = sequenceEnd + framesAt(options.maxTailSeconds);
    const int64_t silenceToStop = framesAt(options.silenceToStopSeconds);
    ProgressReporter progress(options.progress, "rendering", sequence.endSeconds);

    size_t nextEvent = 0;
    int64_t position = 0;
    int64_t silentFrames = 0;
    std::vector<double> interleaved(static_cast<size_t>(options.setup.blockSize) * kOutputChannels);
    while (position < hardEnd && (position < sequenceEnd || silentFrames < silenceToStop)) {
        const auto frames =
            static_cast<int32_t>(std::min<int64_t>(options.setup.blockSize, hardEnd - position));
        for (; nextEvent < sequence.events.size(); ++nextEvent) {
            const int64_t at = std::max<int64_t>(position, framesAt(sequence.events[nextEvent].seconds));
            if (at >= position + frames) break;
            target.deliver(sequence.events[nextEvent], static_cast<int32_t>(at - position));
        }
        if (!target.process(frames)) {
            result.error = "process() failed at frame " + std::to_string(position);
            break;
        }
        bool silent = true;
        for (size_t i = 0; i < buses.size(); ++i) {
            const int bus = buses[i].first;
            const int channels = target.channelCount(bus);
            double& peak = result.buses[i].peak;
            for (int32_t f = 0; f < frames; ++f) {
                for (int c = 0; c < kOutputChannels; ++c) {
                    // A mono bus feeds both sides.
                    const double v = channels > 0 ? target.output(bus, std::min(c, channels - 1), f) : 0.0;
                    interleaved[static_cast<size_t>(f * kOutputChannels + c)] = v;
                    peak = std::max(peak, std::fabs(v));
                    silent = silent && v == 0.0;
                }
            }
            writers[i]->write(interleaved.data(), frames);
        }
        silentFrames = silent ? silentFrames + frames : 0;
        position += frames;
        progress.update(static_cast<double>(position) / options.setup.sampleRate);
    }
    progress.finish();

    bool written = true;
    for (auto& writer : writers)
        written = writer->close() && written;
    if (!written && result.error.empty()) result.error = "writing the output files failed";
    result.seconds = static_cast<double>(position) / options.setup.sampleRate;
    result.ok = result.error.empty();
    return result;
}

} // namespace host
