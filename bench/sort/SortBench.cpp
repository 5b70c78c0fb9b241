// Re-sorting the result tree as a click on a column header does: every
// sibling list stably sorted in place by one column, starting from the
// order of the previous click. Text columns in byte order here (the core's
// default); sort-bench-qt measures the desktop program's locale collation.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/sort/RowTreeSample.h"

using namespace morvane;

namespace {

constexpr std::size_t kRows = 20000;

TRowTree& Tree() {
    static TRowTree tree = [] {
        TRowTree t;
        bench::FillRowTree(t, kRows);
        return t;
    }();
    return tree;
}

// Sorts by `column` (descending, as a first click on a number column sorts
// largest first) from the order of sorting by `previous`; checks afterwards
// that sorting moved the nodes and never made new ones.
void Resort(benchmark::State& state, int column, int previous, bool descending) {
    TRowTree& tree = Tree();
    auto before = bench::NodesOf(tree);
    std::sort(before.begin(), before.end());
    // The library's timing loop: each pass is one measured iteration.
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        state.PauseTiming();
        tree.Sort(previous, !descending);
        state.ResumeTiming();
        tree.Sort(column, descending);
        benchmark::ClobberMemory();
    }
    auto after = bench::NodesOf(tree);
    std::sort(after.begin(), after.end());
    if (after != before) state.SkipWithError("sorting replaced nodes of the tree");
    state.counters["rows"] = double(after.size());
}

void BM_SortByTotal(benchmark::State& s) { Resort(s, colTotal, colTable, true); }
void BM_SortByRecords(benchmark::State& s) { Resort(s, colRecords, colTotal, true); }
void BM_SortByTableName(benchmark::State& s) { Resort(s, colTable, colTotal, false); }
void BM_SortByObjectName(benchmark::State& s) { Resort(s, colObject, colTotal, false); }

} // namespace

BENCHMARK(BM_SortByTotal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByTableName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByObjectName)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
