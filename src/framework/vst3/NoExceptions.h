#pragma once
// Runs the body of an ABI entry point and turns any exception into a result code, so that none
// reaches the host.
#include "vst3/Base.h"

#include <new>

template <typename Body> vst3::tresult withoutExceptions(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return vst3::kOutOfMemory;
    } catch (...) {
        return vst3::kInternalError;
    }
}
