#pragma once
// The streams of the state: each call moves up to `size` bytes and returns how many it moved, 0 at the
// end of an input stream, negative on an error.
#include <cstdint>

namespace clap {

struct InputStream {
    void* ctx;
    int64_t (*read)(const InputStream* stream, void* buffer, uint64_t size);
};

struct OutputStream {
    void* ctx;
    int64_t (*write)(const OutputStream* stream, const void* buffer, uint64_t size);
};

} // namespace clap
