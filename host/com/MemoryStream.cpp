#include "MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace host {

using namespace vst3;

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    ++readCalls_;
    if (numBytesRead) *numBytesRead = 0;
    if (numBytes < 0 || (numBytes > 0 && !buffer)) return kInvalidArgument;
    const size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    const size_t count =
        std::min({available, static_cast<size_t>(numBytes), static_cast<size_t>(options_.maxBytesPerRead)});
    if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    if (numBytesRead) *numBytesRead = static_cast<int32>(count);
    return options_.failShortReads && count < static_cast<size_t>(numBytes) ? kResultFalse : kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    if (numBytesWritten) *numBytesWritten = 0;
    if (numBytes < 0 || (numBytes > 0 && !buffer)) return kInvalidArgument;
    const size_t count = static_cast<size_t>(numBytes);
    if (bytes_.size() < position_ + count) bytes_.resize(position_ + count);
    if (count > 0) std::memcpy(bytes_.data() + position_, buffer, count);
    position_ += count;
    if (numBytesWritten) *numBytesWritten = numBytes;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result) {
    int64 base;
    switch (mode) {
    case kIBSeekSet:
        base = 0;
        break;
    case kIBSeekCur:
        base = static_cast<int64>(position_);
        break;
    case kIBSeekEnd:
        base = static_cast<int64>(bytes_.size());
        break;
    default:
        return kInvalidArgument;
    }
    // Only positions inside the bytes or at their end, as a file of that size allows.
    if (pos < -base || pos > static_cast<int64>(bytes_.size()) - base) return kInvalidArgument;
    position_ = static_cast<size_t>(base + pos);
    if (result) *result = static_cast<int64>(position_);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos) {
    if (!pos) return kInvalidArgument;
    *pos = static_cast<int64>(position_);
    return kResultOk;
}

} // namespace host
