#include "IByteChunk.h"

#include <limits>
#include <new>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "stored state is little-endian");

int IByteChunk::PutBytes(const void* data, int size) {
    if (size < 0 || mBytes.size() > static_cast<size_t>(std::numeric_limits<int>::max() - size)) return -1;
    try {
        const auto* bytes = static_cast<const uint8_t*>(data);
        mBytes.insert(mBytes.end(), bytes, bytes + size);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return Size();
}

int IByteChunk::GetBytes(void* data, int size, int startPos) const {
    if (startPos < 0 || size < 0 ||
        static_cast<int64_t>(startPos) + size > static_cast<int64_t>(mBytes.size()))
        return -1;
    std::memcpy(data, mBytes.data() + startPos, static_cast<size_t>(size));
    return startPos + size;
}
