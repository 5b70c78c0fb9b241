#include "analysis/Analysis.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <thread>
#include <utility>

#include "lowlevel/AsciiCase.h"
#include "lowlevel/Cancel.h"
#include "lowlevel/DBException.h"
#include "tables/FieldDef.h"
#include "meta/DBNames.h"
#include "meta/HashedStringList.h"
#include "meta/MetaInfoMngr.h"
#include "analysis/space/FileBreakdown.h"
#include "lowlevel/FreeAside.h"
#include "analysis/OpenFailure.h"
#include "lowlevel/OutOfMemory.h"
#include "lowlevel/ParallelBlocks.h"
#include "lowlevel/Threads.h"
#include "tablerows/SharedTableRows.h"
#include "analysis/space/SpaceReport.h"
#include "analysis/naming/TableNaming.h"

namespace morvane {

namespace {
std::optional<std::chrono::system_clock::time_point> ModificationTime(const std::string& fileName) {
    // The name is UTF-8 on every system; a plain string would be read in the
    // ANSI code page on Windows and miss a Cyrillic name.
    const std::filesystem::path path(std::u8string(fileName.begin(), fileName.end()));
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(t));
}
// The header page's fixed part as the file holds it now.
std::string FreshHeader(TByteSource& source) {
    std::string bytes(24, '\0');
    bytes.resize(source.ReadFresh(0, std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size())));
    return bytes;
}
} // namespace

TAnalysis::TAnalysis()
    : tableNames_(std::make_unique<THashedStringList>(THashedStringList::TDuplicates::LastAdded)),
      fieldNames_(std::make_unique<THashedStringList>(THashedStringList::TDuplicates::LastAdded)) {}
TAnalysis::~TAnalysis() = default;
TAnalysis::TAnalysis(TAnalysis&&) noexcept = default;
TAnalysis& TAnalysis::operator=(TAnalysis&&) noexcept = default;

bool TAnalysis::LoadDatabase(const std::string& fileName, bool analyseDeleted) {
    // The file is opened before anything is dropped; should that fail, the
    // previous results go all the same, as after any failed run.
    std::shared_ptr<TByteSource> source;
    try {
        source = OpenFileSource(fileName);
    } catch (...) {
        Reset(fileName, analyseDeleted);
        throw;
    }
    return LoadDatabase(std::move(source), fileName, analyseDeleted);
}

void TAnalysis::Reset(const std::string& fileName, bool analyseDeleted) {
    lastFileName_ = fileName;
    headerFailure_.clear();
    analysedDeleted_ = analyseDeleted;
    rows_.Clear();
    space_.reset();
    breakdown_.reset();
    naming_.clear();
    tableIndex_.clear();
    metaManager_.reset();
    tableNames_->Clear();
    fieldNames_->Clear();
    config_ = {};
    dbNames_.reset();
    dbNamesRead_ = false;
    fileTime_.reset();
    fileChange_ = {};
    analysedAt_ = 0;
    manager_.reset();
}

bool TAnalysis::LoadDatabase(std::shared_ptr<TByteSource> source, const std::string& fileName, bool analyseDeleted) {
    Reset(fileName, analyseDeleted);
    // The file as the run found it, to tell at the end whether it changed.
    const std::shared_ptr<TByteSource> watched = source;
    const std::string headerAtOpen = FreshHeader(*watched);
    // A run that fails leaves the analysis empty, never half of two files.
    // A read stopped half-way may surface as any failure (a header that did
    // not read, a damaged root): once a stop was asked, it is the stop.
    try {
        fileTime_ = ModificationTime(fileName);
        manager_ = std::make_unique<T1CDManager>(std::move(source), fileName, TTableLogEvent{}, OnProgress);
        manager_->SetAnalyseDeleted(analyseDeleted);
        manager_->Threads = Threads;
        manager_->TopRecords = TopRecords;
        manager_->File().Stop = Stop;
        if (!manager_->OpenRoot()) {
            ThrowIfCancelled(Stop);
            const std::string cause = HeaderFailureCause(manager_->File());
            Reset(fileName, analyseDeleted);
            headerFailure_ = HeaderFailureText(fileName, cause);
            return false;
        }
        ThrowIfCancelled(Stop);
        BuildBeside(analyseDeleted);
        ThrowIfCancelled(Stop);
        BuildRows();

        analysedAt_ = std::time(nullptr);
        fileChange_ = CheckFileChange(*watched, headerAtOpen);
        // A file cut short that grew back meanwhile was being written, not
        // cut: the change says so, the truncation would mislead.
        for (const auto& item : fileChange_.Items)
            if (item.What == "size" || item.What == "header") manager_->Truncation.clear();
    } catch (const std::bad_alloc&) {
        Reset(fileName, analyseDeleted);
        ThrowIfCancelled(Stop);
        throw EOutOfMemory(fileName);
    } catch (const EDB8Exception& e) {
        // A file written while it was read fails in ways that look like
        // damage: the message says the file changed.
        Reset(fileName, analyseDeleted);
        ThrowIfCancelled(Stop);
        const TFileChange change = CheckFileChange(*watched, headerAtOpen);
        if (change.Changed()) throw EDB8Exception(std::string(e.what()) + "\n" + FileChangeWarning(fileName, change));
        throw;
    } catch (...) {
        if (Stop.stop_requested() && manager_) FreeAside(std::move(manager_));
        Reset(fileName, analyseDeleted);
        ThrowIfCancelled(Stop);
        throw;
    }
    return true;
}

namespace {
// The configuration's and the DBNames list's loading on a thread of its own,
// beside the tables' scans. Joined before anything it reads goes away; what
// it throws (only what the loading does not absorb itself) is kept for the
// run to rethrow once the tables and the page walk went through, as those
// came first when the steps ran one after another.
class TBesideRun {
public:
    TBesideRun() = default;
    TBesideRun(const TBesideRun&) = delete;
    TBesideRun& operator=(const TBesideRun&) = delete;
    ~TBesideRun() { Join(); }
    bool Started() const { return thread_.joinable() || joined_; }
    template <class F>
    void Start(F&& work) {
        thread_ = std::thread([this, work = std::forward<F>(work)]() mutable {
            try {
                work();
            } catch (...) {
                failure_ = std::current_exception();
            }
        });
    }
    void Join() {
        if (!thread_.joinable()) return;
        thread_.join();
        joined_ = true;
    }
    void RethrowFailure() {
        Join();
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    std::thread thread_;
    std::exception_ptr failure_;
    bool joined_ = false;
};
} // namespace

void TAnalysis::BuildBeside(bool analyseDeleted) {
    // The page walk follows the tables in root order on this thread, each
    // table as soon as it is complete, while the workers scan the next ones;
    // the configuration and DBNames start once every table has its
    // description (they read the rows of Config and params, which the scans
    // do not change). The status steps are told on this thread, in their
    // usual order: the configuration's when it starts, DBNames' once both
    // are done.
    const std::size_t count = manager_->Root()->TablePages().size();
    TSpaceAnalysis space(manager_->File(), count, analyseDeleted, analyseDeleted);
    TBesideRun beside;
    TTableBuildHooks hooks;
    hooks.Described = [&] {
        space.Begin();
        if (OnStatus) OnStatus("Чтение конфигурации 1С");
        beside.Start([this] {
            LoadConfiguration();
            ReturnFreedMemory(); // the configuration's texts, before the names and rows
            LoadDBNames();
        });
    };
    hooks.Built = [&](std::size_t i, const TV8Table& table) { space.Table(i, table); };
    hooks.Failing = [&] { beside.Join(); };
    manager_->BuildTables(hooks);
    space_ = std::make_unique<TSpaceReport>(space.Finish());
    if (beside.Started()) {
        beside.RethrowFailure();
        ThrowIfCancelled(Stop);
        if (OnStatus) OnStatus("Чтение схемы данных");
        return;
    }
    // One thread: the steps one after another, as they always ran there.
    ThrowIfCancelled(Stop);
    if (OnStatus) OnStatus("Чтение конфигурации 1С");
    LoadConfiguration();
    ReturnFreedMemory();
    ThrowIfCancelled(Stop);
    if (OnStatus) OnStatus("Чтение схемы данных");
    LoadDBNames();
}

TFileChange TAnalysis::CheckFileChange(TByteSource& source, const std::string& headerAtOpen) const {
    const auto atOpen = source.OpenState();
    if (!atOpen) return {};
    return CompareFileStates(*atOpen, source.CurrentState(), source.StateByName(), headerAtOpen, FreshHeader(source));
}

std::string TAnalysis::OwnerText(const std::string& tableName) const {
    auto it = tableIndex_.find(tableName);
    if (it == tableIndex_.end() || it->second >= naming_.size()) return {};
    return ObjectDisplayText(FindObjectName(tableName), naming_[it->second]);
}

std::size_t TAnalysis::DBNamesCount() const { return tableNames_->Count(); }

std::string TAnalysis::FindObjectName(const std::string& tableName) const {
    return morvane::FindObjectName(*tableNames_, tableName);
}

std::string TAnalysis::FindOwnerName(const std::string& tableName) const {
    return morvane::FindOwnerName(*tableNames_, tableName);
}

void TAnalysis::BuildRows() {
    rows_.Clear();
    const auto& tables = manager_->Tables();
    const std::size_t n = tables.Count();
    naming_.clear();
    tableIndex_.clear();
    naming_.resize(n); // sized once: no second copy while it grows
    tableIndex_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) tableIndex_.emplace(tables[i].Name, i);
    // Each table's naming and object on the worker threads (the lists they
    // look in are only read now), the rows in order after.
    std::vector<std::string> objects(n), owners(n);
    ParallelBlocks(n, Threads, 256, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            ThrowIfCancelled(Stop);
            const TV8Table& t = tables[i];
            objects[i] = FindObjectName(t.Name);
            naming_[i] =
                NameTable(t.Name, objects[i], [this](std::string_view key) { return tableNames_->Value(key); });
            if (t.Name.find("_VT") != std::string::npos) owners[i] = FindOwnerName(t.Name);
        }
    });
    for (std::size_t i = 0; i < n; ++i) {
        ThrowIfCancelled(Stop);
        const TV8Table& t = tables[i];
        // The shared constants table: one column _FldN per constant.
        if (EqualsIgnoreAsciiCase(t.Name, "_Consts") && t.Fields)
            for (const auto& f : t.Fields->Items)
                if (auto name = fieldNames_->Find(f.Name)) naming_[i].Holds.emplace_back(*name);
        // The shared register tables name their registers in their rows.
        if (metaManager_ &&
            (EqualsIgnoreAsciiCase(t.Name, "_AccumRgOpt") || EqualsIgnoreAsciiCase(t.Name, "_AccumRgAggDims")))
            naming_[i].Holds = RegistersOfRows(manager_->File(), t, *metaManager_);
    }
    breakdown_ =
        std::make_unique<TFileBreakdown>(MakeBreakdown(*space_, [this](std::size_t i) { return naming_[i].Platform; }));
    // The rows' records made on the threads too, a window of them at a time
    // (all at once they would be megabytes beside the tree they go to); only
    // their places in the tree are found one after another.
    const std::size_t window = std::size_t{256} * 4 * std::max(Threads, 1u);
    std::vector<TRowRecord> records;
    for (std::size_t first = 0; first < n; first += window) {
        const std::size_t count = std::min(window, n - first);
        records.assign(count, TRowRecord{});
        ParallelBlocks(count, Threads, 256, [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) {
                const std::size_t i = first + k;
                const TV8Table& t = tables[i];
                TRowRecord& r = records[k];
                r.TableName = t.Name;
                r.ObjectName = std::move(objects[i]);
                r.DataSize = t.DataSize;
                r.IndexSize = t.IndexSize;
                r.BlobSize = t.BlobSize;
                r.DeletedSize = t.DeletedSize;
                r.DeletedCount = t.DeletedCount;
                r.RecordCount = t.RecordCount;
                r.RecordLength = t.RecordLength;
                r.FreeSize = analysedDeleted_ ? space_->Tables[i].FreeBytes() : t.DeletedSize;
                r.Pages = space_->Tables[i].Pages();
                r.DiskSize = r.Pages * space_->PageSize;
                r.FileBytes = space_->FileBytes;
                r.Naming = naming_[i];
                r.TableIndex = static_cast<int>(i);
            }
        });
        for (std::size_t k = 0; k < count; ++k) rows_.AddTableRow(std::move(records[k]), owners[first + k]);
    }
    rows_.Sort(colTotal, true);
}

} // namespace morvane
