#pragma once
// One plug-in parameter: its range, step, default and current value. Values are read and written
// from the host's threads and the audio thread, so the current value is atomic.
#include <atomic>
#include <string>

class IParam {
  public:
    enum EParamType { kTypeNone, kTypeBool, kTypeInt, kTypeEnum, kTypeDouble };
    enum EFlags { kFlagsNone = 0, kFlagCannotAutomate = 0x1, kFlagStepped = 0x2 };
    enum EParamUnit { kUnitPercentage, kUnitSeconds, kUnitCustom };
    static constexpr int kMaxDisplayPrecision = 6;

    IParam() = default;
    IParam(const IParam&) = delete;
    IParam& operator=(const IParam&) = delete;

    // A continuous parameter with a linear shape.
    void InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                    const char* label = "", int flags = kFlagsNone, const char* group = "",
                    EParamUnit unit = kUnitCustom);
    // Names a parameter and keeps its kind, range and value (e.g. a button left as the framework made it).
    void SetNames(const char* name, const char* shortName);

    EParamType Type() const { return mType; }
    const std::string& GetName() const { return mName; }
    const std::string& GetShortName() const { return mShortName; } // for hosts' narrow displays
    const std::string& GetLabel() const { return mLabel; }
    const std::string& GetGroup() const { return mGroup; }
    int GetFlags() const { return mFlags; }
    bool GetCanAutomate() const { return !(mFlags & kFlagCannotAutomate); }
    EParamUnit Unit() const { return mUnit; }

    double GetMin() const { return mMin; }
    double GetMax() const { return mMax; }
    double GetStep() const { return mStep; }
    double GetDefault(bool normalized = false) const {
        return normalized ? ToNormalized(mDefault) : mDefault;
    }
    int GetDisplayPrecision() const { return mDisplayPrecision; }
    // Discrete steps between minimum and maximum for a host; 0 for a continuous parameter.
    int GetStepCount() const;

    double Value() const { return mValue.load(std::memory_order_relaxed); }
    double GetNormalized() const { return ToNormalized(Value()); }
    // Plain values are clamped to the range; a non-finite value leaves the parameter unchanged.
    void Set(double plainValue);
    void SetNormalized(double normalizedValue) { Set(FromNormalized(normalizedValue)); }

    double ToNormalized(double plainValue) const;
    double FromNormalized(double normalizedValue) const;
    double Constrain(double plainValue) const;

  private:
    EParamType mType = kTypeNone;
    std::string mName;
    std::string mShortName;
    std::string mLabel;
    std::string mGroup;
    int mFlags = kFlagsNone;
    EParamUnit mUnit = kUnitCustom;
    double mMin = 0.0;
    double mMax = 1.0;
    double mStep = 1.0;
    double mDefault = 0.0;
    int mDisplayPrecision = 0;
    std::atomic<double> mValue{0.0};
};
