// The audio processor entry points of the single-component object.
//
// The render always works on 64-bit buffers: in 64-bit processing the host's own channels of active
// buses, otherwise the wrapper's scratch channels (allocated in setupProcessing), which in 32-bit
// processing are converted to the host's channels afterwards. A block longer than the set-up maximum is
// rendered in pieces of at most that size; each piece gets the MIDI messages that fall inside it, with
// offsets relative to the piece (the first piece also takes negative offsets, the last one offsets at or
// past the block's end).
#include "framework/IPlugVST3.h"

#include "framework/AudioThread.h"
#include "framework/vst3/HostMidi.h"
#include "framework/vst3/NoExceptions.h"

#include <algorithm>

using namespace vst3;

namespace {
SpeakerArrangement speakerArrangementFor(int channels) {
    if (channels == 1) return SpeakerArr::kMono;
    if (channels == 2) return SpeakerArr::kStereo;
    if (channels <= 0) return SpeakerArr::kEmpty;
    return channels >= 64 ? ~SpeakerArrangement{0} : (SpeakerArrangement{1} << channels) - 1;
}

bool validSampleSize(int32 size) {
    return size == kSample32 || size == kSample64;
}

// The host's buffer of channel `channel` of bus `bus`, or null when the host supplied none.
void* hostChannel(const AudioBusBuffers* buses, int32 count, int bus, int channel, int32 sampleSize) {
    if (!buses || bus >= count || channel >= buses[bus].numChannels) return nullptr;
    void* const* channels = sampleSize == kSample64
                                ? reinterpret_cast<void* const*>(buses[bus].channelBuffers64)
                                : reinterpret_cast<void* const*>(buses[bus].channelBuffers32);
    return channels ? channels[channel] : nullptr;
}

// Messages of the piece [start, start + frames): the first piece also takes earlier offsets, the last
// one later offsets.
bool inPiece(int32 offset, int start, int frames, bool lastPiece) {
    return (start == 0 || offset >= start) && (lastPiece || offset < start + frames);
}

bool lastPoint(IParamValueQueue& queue, int32& offset, ParamValue& value) {
    const int32 points = queue.getPointCount();
    return points > 0 && queue.getPoint(points - 1, offset, value) == kResultOk;
}
} // namespace

tresult PLUGIN_API IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts) {
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
        return kInvalidArgument;
    // The buses are fixed: only their own arrangement is accepted.
    const auto matches = [this](BusLayout::Direction dir, const SpeakerArrangement* arr, int32 count) {
        if (count != mBuses.audioBusCount(dir)) return false;
        for (int32 i = 0; i < count; ++i)
            if (arr[i] != speakerArrangementFor(mBuses.audioBus(dir, i)->channels)) return false;
        return true;
    };
    return matches(BusLayout::kIn, inputs, numIns) && matches(BusLayout::kOut, outputs, numOuts)
               ? kResultOk
               : kResultFalse;
}

tresult PLUGIN_API IPlugVST3::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
    if (dir != kInput && dir != kOutput) return kInvalidArgument;
    const AudioBusDescription* bus = mBuses.audioBus(dir == kInput ? BusLayout::kIn : BusLayout::kOut, index);
    if (!bus) return kInvalidArgument;
    arr = speakerArrangementFor(bus->channels);
    return kResultOk;
}

tresult PLUGIN_API IPlugVST3::canProcessSampleSize(int32 symbolicSampleSize) {
    return validSampleSize(symbolicSampleSize) ? kResultOk : kResultFalse;
}

uint32 PLUGIN_API IPlugVST3::getLatencySamples() {
    return static_cast<uint32>(std::max(GetLatency(), 0));
}

uint32 PLUGIN_API IPlugVST3::getTailSamples() {
    return kNoTail;
}

tresult PLUGIN_API IPlugVST3::setupProcessing(ProcessSetup& setup) {
    return withoutExceptions([&] {
        if (!mInitialized) return kNotInitialized;
        // Set-up belongs to the inactive state; the audio thread may be using the buffers otherwise.
        if (mActive) return kResultFalse;
        if (!validSampleSize(setup.symbolicSampleSize) || setup.maxSamplesPerBlock <= 0)
            return kInvalidArgument;
        mBuffers.allocate(GetChannelIO().totalInputChannels(), GetChannelIO().totalOutputChannels(),
                          setup.maxSamplesPerBlock);
        SetSampleRate(setup.sampleRate);
        // Asks for the loads only: the activation that follows waits for them.
        OnReset();
        requestRest();
        return kResultOk;
    });
}

tresult PLUGIN_API IPlugVST3::setProcessing(TBool state) {
    return withoutExceptions([&] {
        if (!mInitialized) return kNotInitialized;
        // Hosts may call this on the audio thread: the reset and the rest only ask, they never wait.
        const bool processing = state != 0;
        if (mProcessing.exchange(processing) != processing) requestRest();
        if (!processing) OnReset();
        return kResultOk;
    });
}

tresult PLUGIN_API IPlugVST3::process(ProcessData& data) {
    const audiothread::Scope onAudioThread;
    return withoutExceptions([&] {
        if (!mInitialized || !mBuffers.allocated()) return kNotInitialized;
        if (data.numSamples < 0 || !validSampleSize(data.symbolicSampleSize)) return kInvalidArgument;
        applyParameterChanges(data.inputParameterChanges);
        // MIDI that arrives while bypassed is dropped; what sounded or waited before a bypass, a stop or a
        // deactivation must not go on, out of time, once it is over.
        const bool bypassed = mBypassed.load(std::memory_order_relaxed);
        const bool restRequested = mRestRequested.load(std::memory_order_relaxed) &&
                                   mRestRequested.exchange(false, std::memory_order_acquire);
        if (restRequested || bypassed != mLastBlockBypassed) BringToRest();
        mLastBlockBypassed = bypassed;
        mBuses.takeActivationForBlock();
        const int total = data.numSamples;
        int start = 0;
        do {
            const int frames = std::min(mBuffers.maxFrames(), total - start);
            const bool lastPiece = start + frames >= total;
            if (!bypassed) deliverMidi(data, start, frames, lastPiece);
            renderPiece(data, start, frames);
            start += frames;
        } while (start < total);
        return kResultOk;
    });
}

// Bypass and the plug-in's own parameters take the last value of the block; the controller
// parameters become MIDI messages in deliverMidi.
void IPlugVST3::applyParameterChanges(IParameterChanges* changes) {
    if (!changes) return;
    const int32 count = changes->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        IParamValueQueue* queue = changes->getParameterData(i);
        int32 offset = 0;
        ParamValue value = 0.0;
        if (!queue || !lastPoint(*queue, offset, value)) continue;
        const ParamID id = queue->getParameterId();
        if (id == kBypassParamID) {
            mBypassed.store(value > 0.5, std::memory_order_relaxed);
        } else if (const int index = mHostParams.pluginParamIndex(id); index >= 0) {
            GetParam(index)->SetNormalized(value);
            OnParamChange(index, kHost, offset);
        }
    }
}

void IPlugVST3::deliverMidi(const ProcessData& data, int start, int frames, bool lastPiece) {
    IMidiMsg msg;
    if (IParameterChanges* changes = data.inputParameterChanges) {
        const int32 count = changes->getParameterCount();
        for (int32 i = 0; i < count; ++i) {
            IParamValueQueue* queue = changes->getParameterData(i);
            const int controller = queue ? mHostParams.controllerOf(queue->getParameterId()) : -1;
            if (controller < 0) continue;
            const int32 points = queue->getPointCount();
            for (int32 p = 0; p < points; ++p) {
                int32 offset = 0;
                ParamValue value = 0.0;
                if (queue->getPoint(p, offset, value) != kResultOk ||
                    !inPiece(offset, start, frames, lastPiece))
                    continue;
                if (controllerMessage(offset - start, controller, value, msg)) ProcessMidiMsg(msg);
            }
        }
    }
    if (!DoesMIDIIn() || !data.inputEvents) return;
    IEventList& events = *data.inputEvents;
    const int32 count = events.getEventCount();
    for (int32 i = 0; i < count; ++i) {
        Event e{};
        if (events.getEvent(i, e) != kResultOk || !inPiece(e.sampleOffset, start, frames, lastPiece))
            continue;
        const int offset = e.sampleOffset - start;
        bool made = false;
        switch (e.type) {
        case Event::kNoteOnEvent:
            made = noteOnMessage(offset, e.noteOn.channel, e.noteOn.pitch, e.noteOn.velocity, msg);
            break;
        case Event::kNoteOffEvent:
            made = noteOffMessage(offset, e.noteOff.channel, e.noteOff.pitch, msg);
            break;
        case Event::kPolyPressureEvent:
            made = polyPressureMessage(offset, e.polyPressure.channel, e.polyPressure.pitch,
                                       e.polyPressure.pressure, msg);
            break;
        default:
            break;
        }
        if (made) ProcessMidiMsg(msg);
    }
}

void IPlugVST3::renderPiece(ProcessData& data, int start, int frames) {
    // While bypassed the render is skipped and the host hears silence.
    const bool bypassed = mBypassed.load(std::memory_order_relaxed);
    // In 32-bit processing a render in floats writes the host's buffers itself: one pass, half the bytes.
    if (!bypassed && data.symbolicSampleSize == kSample32) {
        bindFloatChannels(data, start, frames);
        if (ProcessBlockInFloats(mBuffers.inputFloats(), mBuffers.outputFloats(), frames)) {
            markActiveOutputsWritten(data);
            return;
        }
    }
    bindChannels(data, start, frames);
    if (!bypassed) ProcessBlock(mBuffers.inputs(), mBuffers.outputs(), frames);
    finishOutputs(data, start, frames);
}

// Points the render's float channel arrays at the host's 32-bit channels of active buses, or at scratch
// (inputs silent).
void IPlugVST3::bindFloatChannels(ProcessData& data, int start, int frames) {
    mBuses.forEachAudioChannel(BusLayout::kIn, [&](int b, int c, int channel, bool active) {
        void* host = active ? hostChannel(data.inputs, data.numInputs, b, c, kSample32) : nullptr;
        float* scratch = mBuffers.scratchInputFloats(channel);
        if (!host) std::fill_n(scratch, frames, 0.0f);
        mBuffers.inputFloats()[channel] = host ? static_cast<float*>(host) + start : scratch;
    });
    mBuses.forEachAudioChannel(BusLayout::kOut, [&](int b, int c, int channel, bool active) {
        void* host = active ? hostChannel(data.outputs, data.numOutputs, b, c, kSample32) : nullptr;
        mBuffers.outputFloats()[channel] =
            host ? static_cast<float*>(host) + start : mBuffers.scratchOutputFloats(channel);
    });
}

// Points the render's channel arrays at the host's 64-bit channels of active buses, or at scratch.
void IPlugVST3::bindChannels(ProcessData& data, int start, int frames) {
    const bool host64 = data.symbolicSampleSize == kSample64;
    mBuses.forEachAudioChannel(BusLayout::kIn, [&](int b, int c, int channel, bool active) {
        void* host =
            active ? hostChannel(data.inputs, data.numInputs, b, c, data.symbolicSampleSize) : nullptr;
        if (host && host64) {
            mBuffers.inputs()[channel] = static_cast<double*>(host) + start;
            return;
        }
        double* scratch = mBuffers.scratchInput(channel);
        if (host)
            std::copy_n(static_cast<const float*>(host) + start, frames, scratch);
        else
            std::fill_n(scratch, frames, 0.0);
        mBuffers.inputs()[channel] = scratch;
    });
    mBuses.forEachAudioChannel(BusLayout::kOut, [&](int b, int c, int channel, bool active) {
        void* host = active && host64 ? hostChannel(data.outputs, data.numOutputs, b, c, kSample64) : nullptr;
        mBuffers.outputs()[channel] =
            host ? static_cast<double*>(host) + start : mBuffers.scratchOutput(channel);
    });
}

// Hands the result to the host's channels of active buses: converted in 32-bit processing, silence while
// bypassed. The render of inactive buses stays in scratch, and their buffers stay as the host left them:
// a host may pass memory there that it uses elsewhere.
void IPlugVST3::finishOutputs(ProcessData& data, int start, int frames) {
    const bool host64 = data.symbolicSampleSize == kSample64;
    const bool bypassed = mBypassed.load(std::memory_order_relaxed);
    mBuses.forEachAudioChannel(BusLayout::kOut, [&](int b, int c, int channel, bool active) {
        void* host =
            active ? hostChannel(data.outputs, data.numOutputs, b, c, data.symbolicSampleSize) : nullptr;
        if (!host) return;
        if (host64) {
            if (bypassed) std::fill_n(static_cast<double*>(host) + start, frames, 0.0);
        } else if (bypassed) {
            std::fill_n(static_cast<float*>(host) + start, frames, 0.0f);
        } else {
            const double* rendered = mBuffers.outputs()[channel];
            float* out = static_cast<float*>(host) + start;
            for (int i = 0; i < frames; ++i)
                out[i] = static_cast<float>(rendered[i]);
        }
    });
    markActiveOutputsWritten(data);
}

void IPlugVST3::markActiveOutputsWritten(ProcessData& data) {
    if (!data.outputs) return;
    for (int b = 0; b < std::min(mBuses.audioBusCount(BusLayout::kOut), static_cast<int>(data.numOutputs));
         ++b)
        if (mBuses.activeInBlock(BusLayout::kOut, b)) data.outputs[b].silenceFlags = 0;
}
