// The result tree re-sorted by a text column with the locale collation the
// desktop program uses (case-sensitive, no numeric mode, punctuation kept),
// in the Russian locale its users have.
#include <benchmark/benchmark.h>

#include <QCollator>
#include <QLocale>
#include <QString>

#include "RowTreeSample.h"

using namespace morvane;

namespace {

TTextCompare CollatorCompare() {
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return [collator](std::string_view a, std::string_view b) {
        const int c = collator.compare(QString::fromUtf8(a.data(), qsizetype(a.size())),
                                       QString::fromUtf8(b.data(), qsizetype(b.size())));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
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
    for (auto _ : state) {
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
