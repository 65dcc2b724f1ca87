// One neighbour step in a folder of 10,000 entries against a bare enumeration of the same folder: a step
// has to read the listing up to the entry it returns, and should cost little more than that reading.
// The worst cases read the whole listing: next from the second-to-last entry, previous from the last.
#include "slots/NeighbourPath.h"

#include "LargeFolder.h"
#include "platform/DirectoryListing.h"

#include <benchmark/benchmark.h>

#include <dirent.h>

namespace {

using benchfolder::tenThousandEntries;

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

// range(0): how far into the listing the start entry lies, in tenths; 10 means the end.
void BM_StepNext(benchmark::State& state) {
    const auto& entries = tenThousandEntries().entryPaths;
    const WideString& start = entries[std::min(entries.size() - 2, entries.size() * state.range(0) / 10)];
    for (auto _ : state)
        benchmark::DoNotOptimize(findNeighbourPath(start, StepDirection::Next));
}
BENCHMARK(BM_StepNext)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_StepPrevious(benchmark::State& state) {
    const auto& entries = tenThousandEntries().entryPaths;
    const WideString& start = entries[std::min(entries.size() - 1, entries.size() * state.range(0) / 10)];
    for (auto _ : state)
        benchmark::DoNotOptimize(findNeighbourPath(start, StepDirection::Previous));
}
BENCHMARK(BM_StepPrevious)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
