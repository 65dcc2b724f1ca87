#include "IParam.h"

#include <algorithm>
#include <cmath>

namespace {
// How many times the step must be multiplied by ten before it has no fractional part.
int displayPrecisionFromStep(double step) {
    int precision = 0;
    double scaled = step;
    while (precision < IParam::kMaxDisplayPrecision && std::fabs(scaled - std::round(scaled)) > 1e-9) {
        scaled *= 10.0;
        ++precision;
    }
    return precision;
}
} // namespace

void IParam::InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group, EParamUnit unit) {
    if (mType == kTypeNone) mType = kTypeDouble;
    mName = name ? name : "";
    mLabel = label ? label : "";
    mGroup = group ? group : "";
    mFlags = flags;
    mUnit = unit;
    mMin = minVal;
    mMax = std::max(maxVal, minVal + step);
    mStep = step;
    mDefault = defaultVal;
    mValue.store(Constrain(defaultVal), std::memory_order_relaxed);
    mDisplayPrecision = displayPrecisionFromStep(step);
}

void IParam::SetNames(const char* name, const char* shortName) {
    mName = name ? name : "";
    mShortName = shortName ? shortName : "";
}

int IParam::GetStepCount() const {
    if (mType == kTypeDouble || mStep <= 0.0) return 0;
    return static_cast<int>(std::lround((mMax - mMin) / mStep));
}

void IParam::Set(double plainValue) {
    if (!std::isfinite(plainValue)) return;
    mValue.store(Constrain(plainValue), std::memory_order_relaxed);
}

double IParam::Constrain(double plainValue) const {
    return std::clamp(plainValue, mMin, mMax);
}

double IParam::ToNormalized(double plainValue) const {
    return std::clamp((plainValue - mMin) / (mMax - mMin), 0.0, 1.0);
}

double IParam::FromNormalized(double normalizedValue) const {
    return Constrain(mMin + std::clamp(normalizedValue, 0.0, 1.0) * (mMax - mMin));
}
