// Windows figures for neighbour stepping (Google Benchmark is not built for MinGW here): the median time of
// a step from an end of a folder of 10,000 entries, with no listing kept (a first press) and with the
// listing kept, against a bare enumeration of the same folder.
// Run under Wine: scripts/with-wine <build> scripts/wine-run <build>/wineprefix
// <build>/bin/neighbour_step_timing.exe
#include "slots/FolderListings.h"
#include "slots/NeighbourPath.h"

#include "LargeFolder.h"
#include "platform/DirectoryListing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int kRounds = 41;

double medianMilliseconds(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

double timeOnce(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    const auto& folder = benchfolder::tenThousandEntries();
    // Kept listings serve only once the folder has settled (its time cannot be set back here).
    while (!platform::folderVersion(folder.path).value_or(platform::FolderVersion{}).settled)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto& entries = folder.entryPaths;
    const WideString& secondToLast = entries[entries.size() - 2];
    const WideString& last = entries.back();
    int sink = 0;

    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"bare enumeration",
         [&] { platform::listDirectory(folder.path, [&](const WideString&) { return ++sink, true; }); }},
        {"first press: previous from the last",
         [&] {
             FolderListings fresh;
             sink += findNeighbourPath(fresh, last, StepDirection::Previous).size();
         }},
        {"later press: next from second-to-last",
         [&] { sink += findNeighbourPath(secondToLast, StepDirection::Next).size(); }},
        {"later press: previous from the last",
         [&] { sink += findNeighbourPath(last, StepDirection::Previous).size(); }},
    };
    // Rounds interleave the cases, so that drift in the machine's load touches them alike.
    std::vector<std::vector<double>> times(cases.size());
    for (int round = 0; round < kRounds; ++round)
        for (size_t i = 0; i < cases.size(); ++i)
            times[i].push_back(timeOnce(cases[i].second));

    std::printf("%zu entries, median of %d rounds\n", entries.size(), kRounds);
    const double bare = medianMilliseconds(times[0]);
    for (size_t i = 0; i < cases.size(); ++i) {
        const double median = medianMilliseconds(times[i]);
        std::printf("%-36s %8.3f ms  %.3fx\n", cases[i].first, median, median / bare);
    }
    return sink == 0; // keeps the work from being optimised away
}
