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

} // namespace

BENCHMARK_MAIN();
