/*
 * Holds a plug-in's configuration and its parameters, and carries each parameter change between
 * the editor, the host and the plug-in's own hooks. An edit from the editor is stored, reported to
 * the host and then handed to both change hooks; a change from the host is stored, shown in the
 * editor if there is one, and handed to the same hooks. An index outside the parameter list ends
 * these routes before anything is stored or called. The default state is the bare parameter values
 * in index order, so saving and loading must walk the list alike.
 */
#include "IPluginBase.h"

#include <algorithm>

const char* ParamSourceName(EParamSource source) {
    // The names stand in the order of EParamSource. An enumerator added there without a name here
    // would leave a null pointer at the end of the table.
    static const char* const kNames[kNumParamSources] = {
        "Reset", "Host", "Preset Recall", "UI", "Editor Delegate", "Recompile", "Unknown"};
    return source >= 0 && source < kNumParamSources ? kNames[source] : "Unknown";
}

IPluginBase::IPluginBase(const InstanceInfo&, const Config& config)
    : IGEditorDelegate(config.plugWidth, config.plugHeight),
      mPluginName(config.pluginName ? config.pluginName : ""),
      mProductName(config.productName ? config.productName : ""),
      mMfrName(config.mfrName ? config.mfrName : ""),
      mChannelIOStr(config.channelIOStr ? config.channelIOStr : ""),
      mBundleID(config.bundleID ? config.bundleID : ""), mVersion(config.vendorVersion),
      mUniqueID(config.uniqueID), mMfrID(config.mfrID), mLatency(config.latency), mPlugType(config.plugType),
      mDoesMIDIIn(config.plugDoesMidiIn), mDoesMIDIOut(config.plugDoesMidiOut), mDoesMPE(config.plugDoesMPE),
      mDoesChunks(config.plugDoesChunks), mHasUI(config.plugHasUI), mHostResize(config.plugHostResize),
      mMinWidth(config.plugMinWidth), mMaxWidth(config.plugMaxWidth), mMinHeight(config.plugMinHeight),
      mMaxHeight(config.plugMaxHeight) {
    parseChannelIO(config.channelIOStr, mChannelIO);
    // A negative count is raised to 0 first: cast to size_t it would become a huge number and
    // reserve would throw.
    mParams.reserve(static_cast<size_t>(std::max(config.nParams, 0)));
    for (int i = 0; i < config.nParams; ++i)
        mParams.push_back(std::make_unique<IParam>());
    for (int i = 0; i < config.nPresets; ++i)
        mPresetNames.emplace_back("empty");
}

IPluginBase::~IPluginBase() = default;

void IPluginBase::ProcessBlock(sample**, sample** outputs, int nFrames) {
    const int channels = mChannelIO.totalOutputChannels();
    for (int c = 0; c < channels; ++c)
        if (outputs[c]) std::fill(outputs[c], outputs[c] + nFrames, 0.0);
}

bool IPluginBase::SerializeState(IByteChunk& chunk) const {
    // No count or version goes in front of the values, so adding, removing or reordering
    // parameters changes what an older state means.
    for (const auto& param : mParams) {
        const double value = param->Value();
        if (chunk.Put(&value) < 0) return false;
    }
    return true;
}

int IPluginBase::UnserializeState(const IByteChunk& chunk, int startPos) {
    int pos = startPos;
    for (auto& param : mParams) {
        double value = 0.0;
        pos = chunk.Get(&value, pos);
        // When the chunk ends early, the parameters already read keep their new values. On success
        // the returned position is just past the last value, where an override can go on reading
        // data of its own. No change hook is called here.
        if (pos < 0) return -1;
        param->Set(value);
    }
    return pos;
}

std::optional<double> IPluginBase::GetParamNormalized(int paramIdx) const {
    const IParam* param = GetParam(paramIdx);
    if (!param) return std::nullopt;
    return param->GetNormalized();
}

void IPluginBase::SendParameterValueFromUI(int paramIdx, double normalizedValue) {
    IParam* param = GetParam(paramIdx);
    if (!param) return;
    param->SetNormalized(normalizedValue);
    // The host gets the value read back from the parameter, not the one passed in, so both sides
    // agree on what was actually stored.
    InformHostOfParamChange(paramIdx, param->GetNormalized());
    OnParamChange(paramIdx, kUI);
    OnParamChangeUI(paramIdx, kUI);
}

void IPluginBase::BeginInformHostOfParamChangeFromUI(int paramIdx) {
    if (ValidParamIdx(paramIdx)) BeginInformHostOfParamChange(paramIdx);
}

void IPluginBase::EndInformHostOfParamChangeFromUI(int paramIdx) {
    if (ValidParamIdx(paramIdx)) EndInformHostOfParamChange(paramIdx);
}

void IPluginBase::SetParameterValueFromHost(int paramIdx, double normalizedValue) {
    IParam* param = GetParam(paramIdx);
    if (!param) return;
    param->SetNormalized(normalizedValue);
    if (IEditorConnection* editor = GetEditorConnection())
        editor->OnParamValueFromDelegate(paramIdx, param->GetNormalized());
    OnParamChange(paramIdx, kHost);
    OnParamChangeUI(paramIdx, kHost);
}

void IPluginBase::SendParameterValueFromDelegate(int paramIdx, double normalizedValue) {
    if (!ValidParamIdx(paramIdx)) return;
    // The value is only shown, not stored in the parameter, and the host is not told.
    if (IEditorConnection* editor = GetEditorConnection())
        editor->OnParamValueFromDelegate(paramIdx, normalizedValue);
    OnParamChangeUI(paramIdx, kDelegate);
}

void IPluginBase::OnParamReset(EParamSource source) {
    for (int i = 0; i < NParams(); ++i) {
        OnParamChange(i, source);
        OnParamChangeUI(i, source);
    }
}
