// Time to the first rows in the desktop program: the window (full build,
// offscreen) opens FILE as "Открыть" does, and the clock runs from the
// command to the moment the rows are shown. Also measured on the same runs:
// the longest pause of the window's event loop while the analysis ran (a
// 10 ms timer), and how long a cancel takes when asked half-way; and the
// memory: what the window holds with the last run's rows shown, and the
// process's peak (kB, from /proc/self/status; absent elsewhere; the kernel
// brings the peak up to date lazily, so it may read a little below the held).
//   first-rows FILE [--runs N] [--no-deleted]
// Prints "name median min max" lines in milliseconds, then "held_kb N" and
// "peak_kb N".
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ui/MainWindow.h"
#include "ui/RowModel.h"
#include "ui/UserDialogs.h"

using namespace morvane;

namespace {

// Nothing modal: errors go to standard error.
class TQuietDialogs final : public TUserDialogs {
public:
    QString AskDatabaseFile(QWidget*, const QString&) override { return {}; }
    QString AskSaveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    void ShowError(QWidget*, const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    void ShowMessage(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool AskYesNo(QWidget*, const QString&) override { return false; }
};

void Print(const char* name, std::vector<double> v) {
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    std::printf("%s %.1f %.1f %.1f\n", name, v[v.size() / 2], v.front(), v.back());
}

// A "VmRSS:" or "VmHWM:" line of /proc/self/status in kB; -1 without one.
long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: first-rows FILE [--runs N] [--no-deleted]\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    int runs = 5;
    bool deleted = true;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--no-deleted"))
            deleted = false;
    }

    std::vector<double> firstRows, gaps, cancels;
    int rows = 0;
    long held = -1;
    // A new window for each run: the file is new to it, as at a first open.
    const auto newWindow = [&] {
        auto w = std::make_unique<MainWindow>(FullVariant(), std::make_unique<TQuietDialogs>());
        w->show();
        if (w->DeletedScanAction()->isChecked() != deleted) w->DeletedScanAction()->trigger();
        return w;
    };
    for (int r = 0; r < runs; ++r) {
        auto window = newWindow();
        QElapsedTimer clock;
        qint64 shownAt = -1;
        QObject::connect(window.get(), &MainWindow::ResultsShown, [&] { shownAt = clock.elapsed(); });
        QElapsedTimer tick;
        qint64 longest = 0;
        QTimer probe;
        probe.setInterval(10);
        QObject::connect(&probe, &QTimer::timeout, [&] { longest = std::max(longest, tick.restart()); });
        tick.start();
        probe.start();
        clock.start();
        window->LoadDatabase(file);
        probe.stop();
        if (shownAt < 0) {
            std::fprintf(stderr, "the rows were not shown\n");
            return 1;
        }
        firstRows.push_back(double(shownAt));
        gaps.push_back(double(longest));
        rows = window->TreeModel()->rowCount();
        if (r + 1 == runs) held = StatusKb("VmRSS:");
    }
    // Cancelled half-way through the median run.
    std::vector<double> sorted = firstRows;
    std::sort(sorted.begin(), sorted.end());
    const int half = std::max(1, int(sorted[sorted.size() / 2] / 2));
    for (int r = 0; r < runs; ++r) {
        auto window = newWindow();
        QElapsedTimer since;
        QTimer::singleShot(half, window.get(), [&] {
            since.start();
            window->CancelAnalysis();
        });
        window->LoadDatabase(file);
        if (since.isValid() && window->ShownFileName().isEmpty()) cancels.push_back(double(since.elapsed()));
    }
    Print("first_rows_ms", firstRows);
    Print("longest_event_loop_gap_ms", gaps);
    Print("cancel_ms", cancels);
    std::printf("rows %d\n", rows);
    if (held >= 0) std::printf("held_kb %ld\n", held);
    if (const long peak = StatusKb("VmHWM:"); peak >= 0) std::printf("peak_kb %ld\n", peak);
    return 0;
}
