#pragma once
// What the timings of the editor's window under Wine share: their argument and host window, the process's
// CPU time, the CPU share of a host's idle message loop, and medians of repeated calls.
#include "support/editor_wine_desktop.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace windowtiming {

// A timing program's argument, [idle-seconds] (5 when not given), and the host's window it draws in.
struct TimingRun {
    TimingRun(int argc, char** argv) : idleSeconds(argc > 1 ? std::atof(argv[1]) : 5.0) {}
    HWND host() const { return window.hwnd(); }

    double idleSeconds;
    editor_desktop::HostWindow window;
};

inline double processCpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) *
               1e-7;
    };
    return seconds(kernel) + seconds(user);
}

// CPU share of one core while a blocking message loop, as a host runs it, waits for `seconds`.
inline double cpuWhileIdle(HWND host, double seconds) {
    constexpr UINT_PTR kEnd = 77;
    SetTimer(host, kEnd, static_cast<UINT>(seconds * 1000.0), nullptr);
    const double before = processCpuSeconds();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == host && msg.message == WM_TIMER && msg.wParam == kEnd) break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(host, kEnd);
    return (processCpuSeconds() - before) / seconds * 100.0;
}

// Median milliseconds of `runs` calls.
template <class F> double medianMs(int runs, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(ms.begin(), ms.begin() + runs / 2, ms.end());
    return ms[static_cast<size_t>(runs / 2)];
}

} // namespace windowtiming
