// The result tree re-sorted by a text column with the locale collation the
// desktop program uses, in the Russian locale its users have.
#include <benchmark/benchmark.h>

#include <QLocale>

#include "bench/sort/RowTreeSample.h"
#include "ui/collation/TextCollation.h"

using namespace morvane;

namespace {

// The window's own compare, in the Russian locale its users have.
TTextCompare CollatorCompare() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    return LocaleTextCompare();
}

TRowTree& Tree() {
    static TRowTree tree = [] {
        TRowTree t;
        bench::FillRowTree(t, 20000);
        return t;
    }();
    return tree;
}

void Resort(benchmark::State& state, int column) {
    TRowTree& tree = Tree();
    const TTextCompare compare = CollatorCompare();
    // The library's timing loop: each pass is one measured iteration.
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        state.PauseTiming();
        tree.Sort(colTotal, true);
        state.ResumeTiming();
        tree.Sort(column, false, compare);
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = double(tree.NodeCount());
}

void BM_CollatorSortByTableName(benchmark::State& s) { Resort(s, colTable); }
void BM_CollatorSortByObjectName(benchmark::State& s) { Resort(s, colObject); }

} // namespace

BENCHMARK(BM_CollatorSortByTableName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollatorSortByObjectName)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
