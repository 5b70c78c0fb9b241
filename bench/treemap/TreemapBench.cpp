// treemap-bench FILE [--width W] [--height H] [--runs N] [--json OUT]
// The treemap of a database's tables as the desktop program draws it: the
// squarified layout on its own, the drawing of the whole picture into the
// view's image, and one frame once the picture is drawn (the image copied,
// the highlight over it). Median and slowest of N runs each (after one
// untimed run), and the aspect
// ratios of the tables' rectangles.
#include <cmath>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "render/treemap/Treemap.h"
#include "render/treemap/TreemapSource.h"
#include "ui/TreemapView.h"

using namespace morvane;

namespace {

struct TStats {
    double Median = 0;
    double Max = 0;
};

// One untimed run first (first allocations, caches), then runs timed ones.
template <class F>
TStats Time(int runs, F&& f) {
    f();
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(std::llround(p * double(v.size() - 1))))];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string file, json;
    int width = 1600, height = 900, runs = 30;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--width")
            width = std::stoi(next());
        else if (a == "--height")
            height = std::stoi(next());
        else if (a == "--runs")
            runs = std::max(1, std::stoi(next()));
        else if (a == "--json")
            json = next();
        else
            file = a;
    }
    if (file.empty()) {
        std::fprintf(stderr, "usage: treemap-bench FILE [--width W] [--height H] [--runs N] [--json OUT]\n");
        return 2;
    }

    TAnalysis analysis;
    if (!analysis.LoadDatabase(file, false)) {
        std::fprintf(stderr, "Ошибка чтения БД\n");
        return 1;
    }
    QElapsedTimer bt;
    bt.start();
    TTreemap map = BuildTreemap(analysis.Rows(), TTreemapMeasure::Total, FailedTablesOf(analysis));
    const double buildMs = bt.nsecsElapsed() / 1e6;

    // The layout alone, on the whole picture.
    const TRect bounds{0, 0, double(width), double(height)};
    const TStats layout = Time(runs, [&] { LayoutTreemap(map.Root, bounds); });
    std::vector<double> ratios;
    ForEachTreemapTable(map.Root, [&](const TTreemapNode& t) {
        if (!t.Rect.Empty()) ratios.push_back(AspectRatio(t.Rect));
    });
    double smallest = 1e300;
    ForEachTreemapTable(map.Root, [&](const TTreemapNode& t) { smallest = std::min(smallest, t.Rect.Area()); });

    // The view as the window holds it: the whole picture drawn into its
    // image, then frames that copy it and draw the highlight.
    TTreemapView view;
    view.resize(width, height);
    view.SetTreemap(&map, AnalysedFileSize(analysis));
    view.Relayout();
    const TStats render = Time(runs, [&] { view.RenderImage(); });
    const TStats relayout = Time(runs, [&] {
        view.Relayout();
        view.RenderImage();
    });
    const TTreemapNode* some = nullptr;
    ForEachTreemapTable(map.Root, [&](const TTreemapNode& t) {
        if (!some) some = &t;
    });
    view.SetCurrentRow(some ? some->Row : nullptr);
    QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
    const TStats frame = Time(runs, [&] {
        QPainter p(&target);
        view.render(&p);
    });

    std::printf("tables shown      %zu (of %zu rows; %zu empty, %zu failed)\n", map.Tables, analysis.Rows().NodeCount(),
                map.EmptyTables, map.FailedTables);
    std::printf("picture           %d x %d, %d runs each after one untimed\n", width, height, runs);
    std::printf("build hierarchy   %.2f ms (once)\n", buildMs);
    std::printf("layout            median %.2f ms, slowest %.2f ms\n", layout.Median, layout.Max);
    std::printf("draw picture      median %.2f ms, slowest %.2f ms\n", render.Median, render.Max);
    std::printf("re-layout + draw  median %.2f ms, slowest %.2f ms (a resize)\n", relayout.Median, relayout.Max);
    std::printf("frame             median %.2f ms, slowest %.2f ms (picture drawn)\n", frame.Median, frame.Max);
    std::printf("aspect ratio      median %.2f, 90th %.2f, 99th %.2f, worst %.1f\n", Percentile(ratios, 0.5),
                Percentile(ratios, 0.9), Percentile(ratios, 0.99), Percentile(ratios, 1.0));
    std::printf("smallest table    %.4f px²\n", smallest);
    if (!json.empty()) {
        std::ofstream out(json);
        out << "{\"tables\": " << map.Tables << ", \"width\": " << width << ", \"height\": " << height
            << ", \"runs\": " << runs << ", \"build_ms\": " << buildMs << ", \"layout_ms\": " << layout.Median
            << ", \"layout_max_ms\": " << layout.Max << ", \"draw_ms\": " << render.Median
            << ", \"draw_max_ms\": " << render.Max << ", \"relayout_draw_ms\": " << relayout.Median
            << ", \"frame_ms\": " << frame.Median << ", \"frame_max_ms\": " << frame.Max
            << ", \"aspect_median\": " << Percentile(ratios, 0.5) << ", \"aspect_p90\": " << Percentile(ratios, 0.9)
            << ", \"aspect_p99\": " << Percentile(ratios, 0.99) << ", \"aspect_worst\": " << Percentile(ratios, 1.0)
            << "}\n";
    }
    return 0;
}
