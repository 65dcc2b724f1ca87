#pragma once
// Runs the body of a CLAP entry point and turns any exception into the given answer (false, null, 0),
// so that none reaches the host.
template <typename Result, typename Body> Result withoutExceptionsOr(Result failure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

template <typename Body> void withoutExceptions(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}
