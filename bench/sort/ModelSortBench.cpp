// A click on a column header of the desktop program: the item model re-sorts
// the row tree in place with the locale collation and reports a layout
// change. The model must never be reset by a sort (expansion, selection and
// the current row would be lost), which the benchmark checks.
#include <benchmark/benchmark.h>

#include <QLocale>
#include <QPersistentModelIndex>

#include "ui/RowModel.h"
#include "bench/sort/RowTreeSample.h"

using namespace morvane;

namespace {

void Resort(benchmark::State& state, int column, bool descending) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    TRowTree tree;
    bench::FillRowTree(tree, 20000);
    TRowModel model(ColumnCount);
    model.SetTree(&tree);
    int resets = 0, layouts = 0;
    QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, [&] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, [&] { ++layouts; });
    // The current row and a selected one follow their rows through the sort.
    const QPersistentModelIndex current(model.index(3, 0));
    const QPersistentModelIndex selected(model.index(0, 0, model.index(1, 0)));
    const TRowNode* currentNode = model.NodeOf(current);
    // The library's timing loop: each pass is one measured iteration.
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        state.PauseTiming();
        model.SortBy(column == colTotal ? colTable : colTotal, !descending);
        state.ResumeTiming();
        model.SortBy(column, descending);
    }
    if (resets)
        state.SkipWithError("a sort reset the model");
    else if (model.NodeOf(current) != currentNode)
        state.SkipWithError("the current row lost its node");
    state.counters["layout_changes"] = layouts;
    state.counters["rows"] = double(tree.NodeCount());
    (void)selected;
}

void BM_ModelSortByTotal(benchmark::State& s) { Resort(s, colTotal, true); }
void BM_ModelSortByObjectName(benchmark::State& s) { Resort(s, colObject, false); }

} // namespace

BENCHMARK(BM_ModelSortByTotal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelSortByObjectName)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
