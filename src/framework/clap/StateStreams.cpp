#include "StateStreams.h"

#include <algorithm>
#include <cstring>

bool ClapOutputStateStream::write(const void* data, int size, int& written) {
    written = 0;
    if (size < 0 || !mStream.write) return false;
    const int64_t n = mStream.write(&mStream, data, static_cast<uint64_t>(size));
    if (n < 0) return false;
    written = static_cast<int>(std::min<int64_t>(n, size));
    return true;
}

ClapInputStateStream::ClapInputStateStream(const clap::InputStream& stream) {
    if (!stream.read) return;
    uint8_t piece[4096];
    for (;;) {
        const int64_t n = stream.read(&stream, piece, sizeof piece);
        if (n <= 0) break;
        mBytes.insert(mBytes.end(), piece, piece + std::min<int64_t>(n, sizeof piece));
    }
}

bool ClapInputStateStream::read(void* buffer, int size, int& got) {
    got = 0;
    if (size < 0) return false;
    const size_t n = std::min(static_cast<size_t>(size), mBytes.size() - mPosition);
    if (n > 0) std::memcpy(buffer, mBytes.data() + mPosition, n);
    mPosition += n;
    got = static_cast<int>(n);
    return true;
}

bool ClapInputStateStream::seekFromStart(int64_t pos) {
    if (pos < 0 || static_cast<uint64_t>(pos) > mBytes.size()) return false;
    mPosition = static_cast<size_t>(pos);
    return true;
}
