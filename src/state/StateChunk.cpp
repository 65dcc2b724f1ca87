#include "StateChunk.h"

namespace {

bool putDouble(IByteChunk& chunk, double value) {
    return chunk.Put(&value) >= 0;
}

// Reads the next value; once the data has run out every read yields 0.0 at position -1.
double takeDouble(const IByteChunk& chunk, int& pos) {
    double value = 0.0;
    pos = pos < 0 ? -1 : chunk.Get(&value, pos);
    return pos < 0 ? 0.0 : value;
}

// A stored value as one code unit: truncated toward zero, low 16 bits; anything outside the 32-bit
// integer range (NaN included) gives 0.
char16_t codeUnitFromValue(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return 0;
    return static_cast<char16_t>(static_cast<uint32_t>(static_cast<int32_t>(value)) & 0xFFFF);
}

} // namespace

bool writeStateChunk(IByteChunk& chunk, const IPluginBase& plugin, const StatePaths& paths) {
    if (!putDouble(chunk, 1.0)) return false;
    for (int i = 0; i < plugin.NParams(); ++i)
        if (!putDouble(chunk, plugin.GetParam(i)->Value())) return false;
    for (const WideString& path : paths) {
        for (char16_t unit : path) {
            if (unit == 0) break; // a path ends at its terminating zero
            if (!putDouble(chunk, static_cast<double>(unit))) return false;
        }
        if (!putDouble(chunk, 0.0)) return false;
    }
    return true;
}

int readStateChunk(const IByteChunk& chunk, int startPos, IPluginBase& plugin, StatePaths& paths) {
    int pos = startPos;
    takeDouble(chunk, pos); // leading value, not examined
    for (int i = 0; i < plugin.NParams(); ++i) {
        const double value = takeDouble(chunk, pos);
        if (pos >= 0) plugin.GetParam(i)->Set(value);
    }
    for (WideString& path : paths) {
        path.clear();
        for (;;) {
            const double value = takeDouble(chunk, pos);
            if (value == 0.0) break; // terminator (-0.0 too), or the data ran out
            path += codeUnitFromValue(value);
        }
    }
    return pos;
}
