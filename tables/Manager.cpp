#include "tables/Manager.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "lowlevel/AsciiCase.h"
#include "lowlevel/Cancel.h"
#include "lowlevel/DBException.h"
#include "lowlevel/FreeAside.h"

namespace morvane {

namespace {
constexpr uint32_t kMinPageCount = 4;

// The order of the deleted-record scans: root order, which the page walk
// follows and so keeps pace with, except for the few tables large enough to
// end the run late when begun late (an eighth of a thread's share of all
// records or more): those go first, the largest first.
std::vector<std::size_t> ScanOrder(const std::vector<std::unique_ptr<TV8Table>>& items, unsigned threads) {
    uint64_t total = 0;
    for (const auto& t : items)
        if (t) total += t->DataSize;
    const uint64_t large = total / (uint64_t{threads} * 8);
    std::vector<std::size_t> order, rest;
    for (std::size_t i = 0; i < items.size(); ++i) (items[i] && items[i]->DataSize > large ? order : rest).push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return items[a]->DataSize > items[b]->DataSize; });
    order.insert(order.end(), rest.begin(), rest.end());
    return order;
}
} // namespace

TV8TableList::TV8TableList(const TDBFile& file, const TRootReader& root, bool analyseDeleted,
                           const TTableInfoArray& pages, const TProgressEvent& progress, const TTableLogEvent& log,
                           unsigned threads, uint32_t topRecords) {
    Build(file, root, analyseDeleted, pages, progress, log, threads, topRecords, {});
}

void TV8TableList::Build(const TDBFile& file, const TRootReader& root, bool analyseDeleted,
                         const TTableInfoArray& pages, const TProgressEvent& progress, const TTableLogEvent& log,
                         unsigned threads, uint32_t topRecords, const TTableBuildHooks& hooks) {
    const int32_t last = static_cast<int32_t>(pages.size()) - 1;
    const std::size_t n = pages.size();
    Items.clear();
    Items.resize(n);
    // Each table's messages are kept while it is built and handed on in
    // table order, so that callers see exactly the sequential order.
    std::vector<std::vector<std::string>> messages(n);
    // After a stop request no table is begun, and the list ends with
    // EAnalysisCancelled once the tables under way have given up.
    const std::stop_token& stop = file.Stop;
    threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(n)));
    // With a caller waiting for the descriptions, every table is described
    // first and scanned after: a table's messages are the same either way,
    // as its scan logs only after its description.
    const bool split = threads > 1 && hooks.Described != nullptr;
    auto describe = [&](std::size_t i) {
        if (stop.stop_requested()) return;
        TTableLogEvent keep; // none without a log: the table makes no messages then
        if (log) keep = [&messages, i](const std::string& text, const TV8Table&) { messages[i].push_back(text); };
        Items[i] =
            std::make_unique<TV8Table>(file, root, analyseDeleted && !split, pages[i], std::move(keep), topRecords);
    };
    auto scan = [&](std::size_t i) {
        if (stop.stop_requested() || !Items[i] || !analyseDeleted) return;
        Items[i]->RunDeletedScan(file, topRecords);
    };
    auto report = [&](std::size_t i) {
        if (log)
            for (const auto& m : messages[i]) log(m, *Items[i]);
        messages[i].clear();
        if (progress) progress(Items[i]->Name, static_cast<int32_t>(i), last);
        if (hooks.Built) hooks.Built(i, *Items[i]);
    };
    auto failing = [&] {
        if (hooks.Failing) hooks.Failing();
    };
    if (threads == 1) {
        try {
            for (std::size_t i = 0; i < n; ++i) {
                describe(i);
                ThrowIfCancelled(stop);
                report(i);
            }
        } catch (...) {
            // As with several threads: the list stays empty after a failure.
            failing();
            if (stop.stop_requested()) FreeAside(std::move(Items));
            Items.clear();
            throw;
        }
        return;
    }
    // Every exception of a worker (a throwing log or progress call, memory
    // running out outside a table's own guard) is caught there; the first one
    // stops the others, all are joined, and it is rethrown here, on the
    // caller's thread. Nothing leaves a worker, which would end the program.
    std::atomic<std::size_t> next{0}, nextScan{0};
    std::mutex m;
    std::condition_variable cv;
    std::vector<char> done(n, 0);
    // The table the caller's thread waits for: a worker wakes it only for
    // that one, not for each of thousands of tables.
    std::size_t awaited = 0;
    std::size_t described = 0;
    std::vector<std::size_t> scanOrder; // set with the last description
    std::exception_ptr failure;
    bool failed = false;
    auto fail = [&](std::exception_ptr e) {
        {
            std::lock_guard lock(m);
            if (!failed) failure = std::move(e);
            failed = true;
        }
        next.store(n);
        nextScan.store(n);
        cv.notify_all();
    };
    std::vector<std::thread> workers;
    auto work = [&] {
        try {
            for (std::size_t i; (i = next.fetch_add(1)) < n;) {
                describe(i);
                bool wake = false;
                {
                    std::lock_guard lock(m);
                    ++described;
                    if (!split) done[i] = 1;
                    if (split && described == n) scanOrder = ScanOrder(Items, threads);
                    // Split, everybody waits for the last description.
                    wake = split ? described == n : i == awaited;
                }
                if (wake) cv.notify_all();
            }
            if (!split) return;
            {
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return described == n || failed; });
                if (failed) return;
            }
            for (std::size_t k; (k = nextScan.fetch_add(1)) < n;) {
                const std::size_t i = scanOrder[k];
                scan(i);
                bool wake = false;
                {
                    std::lock_guard lock(m);
                    done[i] = 1;
                    wake = i == awaited;
                }
                if (wake) cv.notify_all();
            }
        } catch (...) {
            fail(std::current_exception());
        }
    };
    try {
        for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
        bool ok = true;
        if (split) {
            {
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return described == n || failed; });
                ok = !failed;
            }
            if (ok && !stop.stop_requested()) hooks.Described();
        }
        for (std::size_t i = 0; ok && i < n; ++i) {
            {
                std::unique_lock lock(m);
                awaited = i;
                cv.wait(lock, [&] { return done[i] != 0 || failed; });
                if (failed) break;
            }
            if (stop.stop_requested()) break;
            report(i);
        }
    } catch (...) {
        fail(std::current_exception());
    }
    for (auto& w : workers) w.join();
    if (failure || stop.stop_requested()) failing();
    if (failure) {
        Items.clear();
        std::rethrow_exception(failure);
    }
    if (stop.stop_requested()) {
        FreeAside(std::move(Items)); // the tables built so far
        Items.clear();
        throw EAnalysisCancelled();
    }
}

TV8Table* TV8TableList::TableByName(std::string_view name) const {
    for (const auto& t : Items)
        if (EqualsIgnoreAsciiCase(t->Name, name)) return t.get();
    return nullptr;
}

T1CDManager::T1CDManager(const std::string& fileName, TTableLogEvent onLog, TProgressEvent onProgress)
    : T1CDManager(OpenFileSource(fileName), fileName, std::move(onLog), std::move(onProgress)) {}

T1CDManager::T1CDManager(std::shared_ptr<TByteSource> source, std::string fileName, TTableLogEvent onLog,
                         TProgressEvent onProgress)
    : FileName(std::move(fileName)), OnLog(std::move(onLog)), OnProgress(std::move(onProgress)),
      file_(std::make_unique<TDBFile>(std::move(source))) {}

bool T1CDManager::Open() {
    if (!OpenRoot()) return false;
    BuildTables();
    return true;
}

bool T1CDManager::OpenRoot() {
    header_ = std::make_unique<TDBFileHeader>(*file_);
    if (!header_->ReadHeader()) return false;
    Truncation.clear();
    // Pages 0 to 2 (header, free pages, root) and at least one page of the
    // root's content.
    if (file_->PageCount < kMinPageCount)
        throw EDB8Exception("Файл \"" + FileName +
                            "\": в заголовке указано страниц: " + std::to_string(file_->PageCount) +
                            ", а в базе их не меньше " + std::to_string(kMinPageCount) +
                            " (заголовок, свободные страницы, корневой объект и его содержимое)");
    const uint64_t promised = uint64_t(file_->PageCount) * file_->PageSize;
    if (file_->FileSize() < promised)
        Truncation = "Файл \"" + FileName + "\" обрезан: заголовок обещает " + std::to_string(file_->PageCount) +
                     " страниц, в файле " + std::to_string(file_->FileSize() / file_->PageSize);
    try {
        root_ = morvane::OpenRoot(*file_);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        // The list of tables lies (partly) in the missing part, or is damaged:
        // the message names the file before the reason.
        const std::string file = Truncation.empty() ? "Файл \"" + FileName + "\"" : Truncation;
        throw EDB8Exception(file + (Truncation.empty() ? ": " : "; ") + "список таблиц не читается: " + e.what());
    }
    return true;
}

void T1CDManager::BuildTables(const TTableBuildHooks& hooks) {
    // Built in place: the hooks may hand the list out while it grows. With
    // no log wanted the tables keep no messages for it.
    tables_.Build(*file_, *root_, AnalyseDeleted, root_->TablePages(), OnProgress, OnLog, Threads, TopRecords, hooks);
}

} // namespace morvane
