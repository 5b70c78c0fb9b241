// How long a stop takes in every step of a run: the analysis runs on a worker
// thread as the desktop program runs it (reads through a watched source, the
// stop token handed to the run); untimed runs give the length of a whole
// run, then a stop is asked at evenly spread moments of later runs, and the
// clock runs from the request until the run has ended (its results dropped).
//   cancel-sweep FILE [--points N] [--first FRACTION] [--no-deleted] [--threads N]
// --first 0.2 spreads the stops over the first fifth of the run only.
// Prints one line per stop: "stop AT_MS STEP ENDED_MS", then
// "worst_ms W STEP" and "median_ms M".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analysis/Analysis.h"
#include "lowlevel/Cancel.h"
#include "lowlevel/Threads.h"
#include "lowlevel/WatchedSource.h"

using namespace morvane;
using TClock = std::chrono::steady_clock;

namespace {

double MsSince(TClock::time_point t) { return std::chrono::duration<double, std::milli>(TClock::now() - t).count(); }

struct TOutcome {
    double Total = 0;   // the whole run, from its start until it ended
    double Stopped = 0; // from the stop request until the run ended
    bool Cancelled = false;
    std::string Step; // the step under way when the stop was asked
};

// One run; stopAt < 0: never stopped.
TOutcome Run(const std::string& file, bool deleted, unsigned threads, double stopAt) {
    TOutcome out;
    std::mutex m;
    std::string step = "открытие файла";
    std::stop_source stop;
    const auto start = TClock::now();
    TClock::time_point asked;
    std::thread worker([&] {
        {
            TAnalysis a;
            a.Threads = threads;
            a.Stop = stop.get_token();
            a.OnStatus = [&](const std::string& text) {
                std::lock_guard lock(m);
                step = text;
            };
            a.OnProgress = [&](const std::string&, int32_t, int32_t) {
                std::lock_guard lock(m);
                if (step == "открытие файла") step = "таблицы";
            };
            try {
                a.LoadDatabase(std::make_shared<TWatchedSource>(OpenFileSource(file), stop.get_token()), file, deleted);
                std::lock_guard lock(m);
                step = "конец";
            } catch (const EAnalysisCancelled&) {
                out.Cancelled = true;
            } catch (const std::exception& e) {
                if (!stop.stop_requested()) std::fprintf(stderr, "cancel-sweep: %s\n", e.what());
                out.Cancelled = stop.stop_requested();
            }
            // The results are dropped here, as the window drops a cancelled run.
        }
    });
    if (stopAt >= 0) {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(stopAt));
        {
            std::lock_guard lock(m);
            out.Step = step;
        }
        asked = TClock::now();
        stop.request_stop();
    }
    worker.join();
    out.Total = MsSince(start);
    if (stopAt >= 0) out.Stopped = MsSince(asked);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: cancel-sweep FILE [--points N] [--first FRACTION] [--no-deleted] [--threads N]\n");
        return 2;
    }
    const std::string file = argv[1];
    int points = 12;
    double span = 1;
    bool deleted = true;
    unsigned threads = WorkerThreads(std::getenv("MORVANE_THREADS"));
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--points") && i + 1 < argc)
            points = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--first") && i + 1 < argc)
            span = std::clamp(std::atof(argv[++i]), 0.01, 1.0);
        else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
            threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else if (!std::strcmp(argv[i], "--no-deleted"))
            deleted = false;
    }
    // The first run warms the page cache; the shorter of two gives the length.
    TOutcome whole = Run(file, deleted, threads, -1);
    whole.Total = std::min(whole.Total, Run(file, deleted, threads, -1).Total);
    std::printf("run_ms %.1f\n", whole.Total);
    std::vector<double> times;
    double worst = -1;
    std::string worstStep;
    for (int p = 0; p < points; ++p) {
        const double at = whole.Total * span * (p + 0.5) / points;
        const TOutcome o = Run(file, deleted, threads, at);
        if (!o.Cancelled) {
            std::printf("stop %.0f %s finished-first\n", at, o.Step.c_str());
            continue;
        }
        std::printf("stop %.0f %s %.1f\n", at, o.Step.c_str(), o.Stopped);
        times.push_back(o.Stopped);
        if (o.Stopped > worst) {
            worst = o.Stopped;
            worstStep = o.Step;
        }
    }
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    std::printf("worst_ms %.1f %s\n", worst, worstStep.c_str());
    std::printf("median_ms %.1f\n", times[times.size() / 2]);
    return 0;
}
