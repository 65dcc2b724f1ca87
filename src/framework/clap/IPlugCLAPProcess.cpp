// Processing and flushes of the CLAP instance.
//
// When every output the host hears is 32-bit, a plug-in that renders in floats writes them itself: one
// pass, half the bytes. Otherwise the render works on 64-bit samples: a port's own 64-bit channels where
// the host gives them, else the wrapper's scratch, converted to the host's 32-bit channels afterwards. An
// output port the host switched off gets no channels at all (the render skips its slot) and its buffers
// stay as the host left them. A block longer than the scratch is rendered in pieces, each with the events
// that fall inside it.
#include "framework/IPlugCLAP.h"

#include "EventInput.h"
#include "clap/Params.h"
#include "framework/AudioThread.h"

#include <algorithm>
#include <climits>

namespace {
// The host's channel `channel` of output port `port` in the block's sample size, or null.
double* hostChannel64(const clap::Process& process, int port, int channel) {
    if (!process.audioOutputs || port >= static_cast<int>(process.audioOutputsCount)) return nullptr;
    const clap::AudioBuffer& buffer = process.audioOutputs[port];
    return buffer.data64 && channel < static_cast<int>(buffer.channelCount) ? buffer.data64[channel] : nullptr;
}
float* hostChannel32(const clap::Process& process, int port, int channel) {
    if (!process.audioOutputs || port >= static_cast<int>(process.audioOutputsCount)) return nullptr;
    const clap::AudioBuffer& buffer = process.audioOutputs[port];
    return !buffer.data64 && buffer.data32 && channel < static_cast<int>(buffer.channelCount)
               ? buffer.data32[channel]
               : nullptr;
}

uint32_t eventCount(const clap::InputEvents* in) {
    return in && in->size && in->get ? in->size(in) : 0;
}

// An edit of the editor as the host's event.
union OutputEvent {
    clap::EventHeader header;
    clap::EventParamValue value;
    clap::EventParamGesture gesture;
};

OutputEvent outputEventOf(const ParamEdit& edit) {
    OutputEvent event{};
    if (edit.kind == ParamEdit::kValue) {
        event.value.header = {sizeof(clap::EventParamValue), 0, clap::kCoreEventSpaceId, clap::kEventParamValue, 0};
        event.value.paramId = edit.paramId;
        event.value.cookie = nullptr;
        event.value.noteId = -1;
        event.value.portIndex = -1;
        event.value.channel = -1;
        event.value.key = -1;
        event.value.value = edit.value;
    } else {
        const uint16_t type = edit.kind == ParamEdit::kBegin ? clap::kEventParamGestureBegin : clap::kEventParamGestureEnd;
        event.gesture.header = {sizeof(clap::EventParamGesture), 0, clap::kCoreEventSpaceId, type, 0};
        event.gesture.paramId = edit.paramId;
    }
    return event;
}
} // namespace

int32_t IPlugCLAP::process(const clap::Process& process) {
    const audiothread::Scope onAudioThread;
    mThreads.expect(ClapThreadCheck::kAudio, "process");
    if (!mActive.load(std::memory_order_relaxed) || !mBuffers.allocated()) return clap::kProcessError;
    // What sounded or waited before a reset, a stop or an activation must not go on out of time.
    if (mRestRequested.load(std::memory_order_relaxed) && mRestRequested.exchange(false, std::memory_order_acquire))
        BringToRest();

    const clap::InputEvents* in = process.inEvents;
    const uint32_t events = eventCount(in);
    uint32_t next = 0;
    const int total = static_cast<int>(std::min<uint32_t>(process.framesCount, INT_MAX));
    int start = 0;
    do {
        const int frames = std::min(mBuffers.maxFrames(), total - start);
        const bool lastPiece = start + frames >= total;
        // Events arrive in time order; the last piece also takes those past the block's end.
        for (; next < events; ++next) {
            const clap::EventHeader* event = in->get(in, next);
            if (!event) continue;
            if (!lastPiece && event->time >= static_cast<uint32_t>(start + frames)) break;
            applyEvent(*event, std::max(static_cast<int>(std::min<uint32_t>(event->time, INT_MAX)) - start, 0), true);
        }
        renderPiece(process, start, frames);
        start += frames;
    } while (start < total);

    for (int port = 0; port < std::min(mBuses.audioBusCount(BusLayout::kOut), static_cast<int>(process.audioOutputsCount)); ++port)
        if (process.audioOutputs && !mOutputOff[static_cast<size_t>(port)].load(std::memory_order_relaxed))
            process.audioOutputs[port].constantMask = 0;
    pushEdits(process.outEvents);
    return clap::kProcessContinue;
}

void IPlugCLAP::applyEvent(const clap::EventHeader& event, int offset, bool onAudioThread) {
    uint32_t id = 0;
    double value = 0.0;
    if (paramValueOf(event, id, value)) {
        IParam* param = id <= INT_MAX ? GetParam(static_cast<int>(id)) : nullptr;
        if (!param) return;
        param->Set(value);
        if (onAudioThread) {
            // The editor takes the value over on its next frame.
            OnParamChange(static_cast<int>(id), kHost, offset);
            return;
        }
        if (IEditorConnection* editor = GetEditorConnection())
            editor->OnParamValueFromDelegate(static_cast<int>(id), param->GetNormalized());
        OnParamChange(static_cast<int>(id), kHost);
        OnParamChangeUI(static_cast<int>(id), kHost);
        return;
    }
    IMidiMsg msg;
    if (onAudioThread && DoesMIDIIn() && midiMessageOf(event, offset, msg)) ProcessMidiMsg(msg);
}

void IPlugCLAP::renderPiece(const clap::Process& process, int start, int frames) {
    double** outputs = mBuffers.outputs();
    const auto forEachChannel = [this](auto visit) {
        for (int port = 0; port < mBuses.audioBusCount(BusLayout::kOut); ++port) {
            const AudioBusDescription& bus = *mBuses.audioBus(BusLayout::kOut, port);
            const bool off = mOutputOff[static_cast<size_t>(port)].load(std::memory_order_relaxed);
            for (int c = 0; c < bus.channels; ++c)
                visit(port, c, bus.firstChannel + c, off);
        }
    };
    bool any64 = false;
    forEachChannel(
        [&](int port, int c, int, bool off) { any64 = any64 || (!off && hostChannel64(process, port, c)); });
    if (!any64) {
        float** floats = mBuffers.outputFloats();
        forEachChannel([&](int port, int c, int channel, bool off) {
            float* host = off ? nullptr : hostChannel32(process, port, c);
            floats[channel] = off ? nullptr : host ? host + start : mBuffers.scratchOutputFloats(channel);
        });
        if (ProcessBlockInFloats(mBuffers.inputFloats(), floats, frames)) return;
    }
    forEachChannel([&](int port, int c, int channel, bool off) {
        double* host = off ? nullptr : hostChannel64(process, port, c);
        outputs[channel] = off ? nullptr : host ? host + start : mBuffers.scratchOutput(channel);
    });
    ProcessBlock(mBuffers.inputs(), outputs, frames);
    forEachChannel([&](int port, int c, int channel, bool off) {
        float* host = off ? nullptr : hostChannel32(process, port, c);
        if (!host) return;
        const double* rendered = outputs[channel];
        for (int i = 0; i < frames; ++i)
            host[start + i] = static_cast<float>(rendered[i]);
    });
}

void IPlugCLAP::pushEdits(const clap::OutputEvents* out) {
    if (!out || !out->tryPush) return;
    mEdits.drain([out](const ParamEdit& edit) {
        const OutputEvent event = outputEventOf(edit);
        return out->tryPush(out, &event.header);
    });
}

void IPlugCLAP::flush(const clap::InputEvents* in, const clap::OutputEvents* out) {
    const bool active = mActive.load(std::memory_order_relaxed);
    mThreads.expect(active ? ClapThreadCheck::kAudio : ClapThreadCheck::kMain, "params.flush");
    const uint32_t events = eventCount(in);
    for (uint32_t i = 0; i < events; ++i)
        if (const clap::EventHeader* event = in->get(in, i))
            if (event->type == clap::kEventParamValue) applyEvent(*event, 0, active);
    pushEdits(out);
}
