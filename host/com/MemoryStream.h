#pragma once
// A state stream over memory, as hosts hand them to plug-ins. Options mimic awkward hosts: a cap on the
// bytes a single read delivers, and reads that report failure when they deliver less than asked.
#include "HostObject.h"
#include "vst3/Stream.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace host {

struct MemoryStreamOptions {
    vst3::int32 maxBytesPerRead = std::numeric_limits<vst3::int32>::max();
    bool failShortReads = false; // a read that delivers less than asked reports kResultFalse
};

class MemoryStream : public HostObject<vst3::IBStream> {
  public:
    explicit MemoryStream(std::vector<uint8_t> bytes = {}, MemoryStreamOptions options = {})
        : bytes_(std::move(bytes)), options_(options) {}

    vst3::tresult PLUGIN_API read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
    vst3::tresult PLUGIN_API write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override;
    vst3::tresult PLUGIN_API seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult PLUGIN_API tell(vst3::int64* pos) override;

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    int readCalls() const { return readCalls_; }

  private:
    std::vector<uint8_t> bytes_;
    MemoryStreamOptions options_;
    size_t position_ = 0;
    int readCalls_ = 0;
};

} // namespace host
