// One neighbour step in a folder of 10,000 entries against a bare enumeration of the same folder, and the
// presses in a folder of 200,000: the first reads the whole listing, the later ones find the kept listing
// unchanged (one look at the folder and a search by name).
#include "slots/FolderListings.h"
#include "slots/NeighbourPath.h"

#include "LargeFolder.h"
#include "platform/DirectoryListing.h"

#include <benchmark/benchmark.h>

#include <dirent.h>

#include <memory>

namespace {

using benchfolder::tenThousandEntries;
using benchfolder::twoHundredThousandEntries;

void BM_ReaddirOnly(benchmark::State& state) {
    const std::string folder = platform::toUtf8(tenThousandEntries().path);
    for (auto _ : state) {
        DIR* stream = opendir(folder.c_str());
        int count = 0;
        while (readdir(stream) != nullptr)
            ++count;
        closedir(stream);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ReaddirOnly)->Unit(benchmark::kMicrosecond);

void BM_ListDirectory(benchmark::State& state) {
    const WideString& folder = tenThousandEntries().path;
    for (auto _ : state) {
        int count = 0;
        platform::listDirectory(folder, [&](const WideString&) { return ++count, true; });
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ListDirectory)->Unit(benchmark::kMicrosecond);

// range(0): how far into the listing the start entry lies, in tenths; 10 means the end (for a step to the
// next entry, the last one that has a next).
template <StepDirection kDirection> void BM_Step(benchmark::State& state) {
    const auto& entries = tenThousandEntries().entryPaths;
    const size_t last = entries.size() - (kDirection == StepDirection::Next ? 2 : 1);
    const WideString& start = entries[std::min(last, entries.size() * state.range(0) / 10)];
    for (auto _ : state)
        benchmark::DoNotOptimize(findNeighbourPath(start, kDirection));
}
BENCHMARK_TEMPLATE(BM_Step, StepDirection::Next)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Step, StepDirection::Previous)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);

// Previous from the last entry of 200,000: with no listing kept (a folder's first press), then kept.
void BM_FirstPressIn200000(benchmark::State& state) {
    const WideString& last = twoHundredThousandEntries().entryPaths.back();
    for (auto _ : state) {
        auto fresh = std::make_unique<FolderListings>();
        benchmark::DoNotOptimize(findNeighbourPath(*fresh, last, StepDirection::Previous));
        state.PauseTiming(); // the listing's memory goes back after the press
        fresh.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPressIn200000)->Unit(benchmark::kMillisecond);

void BM_LaterPressIn200000(benchmark::State& state) {
    const WideString& last = twoHundredThousandEntries().entryPaths.back();
    FolderListings kept;
    findNeighbourPath(kept, last, StepDirection::Previous);
    for (auto _ : state)
        benchmark::DoNotOptimize(findNeighbourPath(kept, last, StepDirection::Previous));
}
BENCHMARK(BM_LaterPressIn200000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
