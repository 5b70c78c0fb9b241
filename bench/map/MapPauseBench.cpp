// map-pause: how long the desktop window's event loop stands still while the
// page map of a big file is built. The window analyses FILE (without the
// deleted-record scan, which the map does not need), then shows the map; a
// timer ticking every 5 ms records the longest gap between two ticks from
// the moment the map is asked for until it is drawn. Prints the build time,
// the longest pause and the ticks seen; --json FILE writes them too.
// --window-thread builds the same map on the window's thread instead (as the
// program once did), for comparison.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <fstream>
#include <iostream>
#include <memory>

#include "analysis/map/DBMap.h"
#include "ui/MainWindow.h"
#include "ui/MapPanel.h"
#include "ui/Variant.h"

using namespace morvane;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string json;
    bool windowThread = false;
    QString grab; // a picture of the window with the map, for looking at
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--json" && i + 1 < argc)
            json = argv[++i];
        else if (a == "--window-thread")
            windowThread = true;
        else if (a == "--grab" && i + 1 < argc)
            grab = QString::fromLocal8Bit(argv[++i]);
        else
            argc = 0;
    }
    if (argc < 2) {
        std::cerr << "usage: map-pause FILE [--json OUT] [--window-thread] [--grab PNG]\n";
        return 2;
    }
    TVariant variant = FullVariant();
    variant.AnalyseDeleted = false;
    MainWindow window(variant);
    window.resize(1400, 900);
    window.show();
    const QString file = QFile::decodeName(argv[1]);
    window.RunCommand([&] { window.LoadDatabase(file); });
    if (window.ShownFileName().isEmpty()) {
        std::cerr << "map-pause: the file was not analysed\n";
        return 1;
    }
    QCoreApplication::processEvents();

    QElapsedTimer clock, sinceTick;
    qint64 longest = 0, ticks = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (sinceTick.isValid()) longest = std::max(longest, sinceTick.elapsed());
        sinceTick.restart();
        ++ticks;
    });
    clock.start();
    probe.start();
    sinceTick.start();
    // The menu item as a user clicks it: the build, the handover, the first paint.
    std::unique_ptr<TDBMap> own;
    if (windowThread) {
        QTimer::singleShot(20, [&] {
            own = std::make_unique<TDBMap>(window.ShownFileName().toStdString());
            own->Build(*window.Analysis().Manager());
            window.MapPanel()->SetMap(own.get());
        });
        while (!own) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } else {
        window.MapAction()->trigger();
    }
    const qint64 built = clock.elapsed();
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    probe.stop();
    longest = std::max(longest, sinceTick.elapsed());
    const TDBMap* map = own ? own.get() : window.Map();
    const std::size_t pages = map ? map->PageCountOf() : 0;
    std::cout << "pages " << pages << "\nbuild_ms " << built << "\nlongest_pause_ms " << longest << "\nticks " << ticks
              << '\n';
    if (!grab.isEmpty() && !windowThread) {
        // The largest table's pages lit, as its row's "Показать на карте страниц" does.
        window.MapPanel()->ShowTables({0}, QStringLiteral("первая таблица"));
        QCoreApplication::processEvents();
        window.grab().save(grab);
    }
    window.MapPanel()->SetMap(window.Map());
    if (!json.empty()) {
        std::ofstream out(json);
        out << "{\"pages\": " << pages << ", \"build_ms\": " << built << ", \"longest_pause_ms\": " << longest
            << ", \"ticks\": " << ticks << ", \"window_thread\": " << (windowThread ? "true" : "false") << "}\n";
    }
    return pages > 0 ? 0 : 1;
}
