#include "StateFraming.h"

#include "framework/IByteChunk.h"

#include <algorithm>

namespace {
constexpr int kReadPiece = 128;
constexpr int kFlagSize = 4;

// Moves `size` bytes in as many steps as the stream takes: step(at, left, moved) moves up to `left` bytes
// at `at`; false when a step fails or moves nothing.
template <typename Byte, typename Step> bool moveAll(Byte* data, int size, Step step) {
    while (size > 0) {
        int moved = 0;
        if (!step(data, size, moved) || moved <= 0) return false;
        moved = std::min(moved, size);
        data += moved;
        size -= moved;
    }
    return true;
}

bool writeAll(StateStream& stream, const uint8_t* data, int size) {
    return moveAll(data, size,
                   [&](const uint8_t* at, int left, int& moved) { return stream.write(at, left, moved); });
}

bool readExactly(StateStream& stream, uint8_t* data, int size) {
    return moveAll(data, size,
                   [&](uint8_t* at, int left, int& moved) { return stream.read(at, left, moved); });
}

// False when the chunk cannot hold the bytes.
bool readWholeStream(StateStream& stream, IByteChunk& chunk, bool keepReadingAfterFailure) {
    uint8_t piece[kReadPiece];
    for (;;) {
        int got = 0;
        const bool ok = stream.read(piece, kReadPiece, got);
        if (!ok && !keepReadingAfterFailure) return true;
        if (got <= 0) return true;
        if (chunk.PutBytes(piece, std::min(got, kReadPiece)) < 0) return false;
    }
}

char16_t lowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}
} // namespace

bool saveFramedState(const IPluginBase& plugin, bool bypassed, StateStream& stream) {
    IByteChunk chunk;
    if (!plugin.SerializeState(chunk)) return false;
    const int32_t flag = bypassed ? 1 : 0;
    uint8_t flagBytes[kFlagSize];
    for (int i = 0; i < kFlagSize; ++i)
        flagBytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(flag) >> (8 * i));
    return writeAll(stream, chunk.GetData(), chunk.Size()) && writeAll(stream, flagBytes, kFlagSize);
}

bool restoreFramedState(IPluginBase& plugin, StateStream& stream, bool keepReadingAfterFailure) {
    IByteChunk chunk;
    if (!readWholeStream(stream, chunk, keepReadingAfterFailure)) return false;
    const int pos = plugin.UnserializeState(chunk, 0);
    // Data that ran out (-1) leaves no place for the flag.
    if (pos < 0 || !stream.seekFromStart(pos)) return false;
    uint8_t flagBytes[kFlagSize];
    return readExactly(stream, flagBytes, kFlagSize);
}

bool hostKeepsReadingAfterFailedRead(const WideString& hostName) {
    WideString lower(hostName);
    std::transform(lower.begin(), lower.end(), lower.begin(), lowerAscii);
    return lower.find(u"wavelab") != WideString::npos && lower.find(u"wavelab elements") == WideString::npos;
}
