#pragma once
// One analysis run without a window: opens the database, builds every table
// with its figures, loads the configuration and the DBNames list, names each
// table by its configuration object and builds the grouped row tree.
// The GUI's main window owns one of these; the CLI runs one per command.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <unordered_map>

#include "meta/FieldNumbers.h"
#include "lowlevel/FileState.h"
#include "tables/Manager.h"
#include "analysis/Rows.h"

namespace morvane {

class TMetaInfoMngr;
class THashedStringList;
struct TSpaceReport;
struct TFileBreakdown;
struct TTableNaming;

// What the configuration loading found, for reports.
struct TConfigInfo {
    bool Loaded = false;
    std::string Layout; // "rows", "packed" or empty
    std::string MainFile;
    std::string ConfigGuid;
    std::size_t Objects = 0;
    std::vector<std::pair<std::string, std::size_t>> Kinds; // English kind key -> object count
    std::string Error;                                      // the absorbed failure, for diagnostics only
};

class TAnalysis {
public:
    TAnalysis();
    ~TAnalysis();
    // A finished run handed on (from a worker thread to the window).
    TAnalysis(TAnalysis&&) noexcept;
    TAnalysis& operator=(TAnalysis&&) noexcept;

    TProgressEvent OnProgress;                             // per table: name, index, last index
    std::function<void(const std::string& text)> OnStatus; // "Чтение конфигурации 1С", ...
    // Largest records kept per table by the deleted-record scan.
    uint32_t TopRecords = kDefaultTopRecords;
    // Worker threads of the table building and of the configuration's
    // reading (1: all on the calling thread); the programs set it from
    // WorkerThreads().
    unsigned Threads = 1;
    // A stop request ends the run with EAnalysisCancelled (not an error):
    // looked at per table, between the scan's page runs and between steps.
    std::stop_token Stop;

    // The whole run. False for a bad header page ("Ошибка чтения БД"); other
    // failures (a file that cannot be opened, a damaged root) throw with
    // their message; a stopped run throws EAnalysisCancelled. The previous
    // run's results are dropped first; after a failure the analysis is empty
    // (only the file name is kept).
    bool LoadDatabase(const std::string& fileName, bool analyseDeleted);
    bool LoadDatabase(std::shared_ptr<TByteSource> source, const std::string& fileName, bool analyseDeleted);

    const std::string& LastFileName() const { return lastFileName_; }
    // After LoadDatabase returned false: "Ошибка чтения БД" with the file and
    // the cause ("пустой файл", "нет подписи 1CDBMSV8", ...); else empty.
    const std::string& HeaderFailure() const { return headerFailure_; }
    // When the last run finished reading the file (0 before any run).
    std::time_t AnalysedAt() const { return analysedAt_; }
    // The file's modification time at the last run (none for a source that
    // is not a file on disk): a saved report records it.
    std::optional<std::chrono::system_clock::time_point> FileTime() const { return fileTime_; }
    T1CDManager* Manager() const { return manager_.get(); }
    // What changed in the file between the start and the end of the last
    // run (its size, times, identity or header): the platform wrote it while
    // it was read. Empty for an unchanged file and for a source that is not
    // a file on disk.
    const TFileChange& FileChange() const { return fileChange_; }
    const TMetaInfoMngr* MetaManager() const { return metaManager_.get(); }
    TRowTree& Rows() { return rows_; }
    const TRowTree& Rows() const { return rows_; }
    bool AnalysedDeleted() const { return analysedDeleted_; }
    const TConfigInfo& Config() const { return config_; }
    // Free space and page accounting, read with the deleted-record scan;
    // none when the run went without it.
    const TSpaceReport* Space() const { return analysedDeleted_ ? space_.get() : nullptr; }
    // The page accounting, made with or without the scan (without it the
    // free chains inside objects are not read); none before a run opened a file.
    const TSpaceReport* Pages() const { return space_.get(); }
    // The file in parts that add up to its size; none before a run opened a file.
    const TFileBreakdown* Breakdown() const { return breakdown_.get(); }
    // What a table is, as one text: its object (or owner) with the role, or
    // its purpose; empty for a table this run does not have.
    std::string OwnerText(const std::string& tableName) const;
    // What each table is beyond its object name, in table order.
    const std::vector<TTableNaming>& Naming() const { return naming_; }
    std::size_t DBNamesCount() const;

    // Display names from the DBNames map (empty when the key has no line).
    std::string FindObjectName(const std::string& tableName) const;
    std::string FindOwnerName(const std::string& tableName) const;

    // The configuration attribute a table field stores (FieldNames.h);
    // empty when it cannot be told (no configuration, a service field).
    std::string AttributeName(std::string_view fieldName) const;

    void LoadConfiguration();
    void LoadDBNames();

private:
    // Drops every result of the previous run in one place.
    void Reset(const std::string& fileName, bool analyseDeleted);
    void BuildRows();
    // The tables, the page walk, the configuration and DBNames, side by side
    // where there are threads for it.
    void BuildBeside(bool analyseDeleted);
    // Compares the file with how it was at the start of the run.
    TFileChange CheckFileChange(TByteSource& source, const std::string& headerAtOpen) const;
    std::string lastFileName_;
    TFileChange fileChange_;
    std::string headerFailure_;
    std::time_t analysedAt_ = 0;
    std::optional<std::chrono::system_clock::time_point> fileTime_;
    bool analysedDeleted_ = false;
    std::unique_ptr<T1CDManager> manager_;
    std::unique_ptr<TMetaInfoMngr> metaManager_;
    // TableNames: table key (such as _Reference15) -> display name; keys
    // ignore ASCII case, and the line added last answers.
    std::unique_ptr<THashedStringList> tableNames_;
    // _FldN -> display name of the object whose field it is (the constants).
    std::unique_ptr<THashedStringList> fieldNames_;
    TFieldNumbers fieldNumbers_; // DBNames {GUID,"Fld",N}
    // DBNames as the configuration's loading read it (packed, as stored),
    // kept for the names read after the configuration: its blob is read once
    // a run. dbNamesRead_ is false until then and when that reading failed.
    std::optional<std::vector<uint8_t>> dbNames_;
    bool dbNamesRead_ = false;
    TConfigInfo config_;
    std::unique_ptr<TSpaceReport> space_;
    std::unique_ptr<TFileBreakdown> breakdown_;
    std::vector<TTableNaming> naming_;
    std::unordered_map<std::string, std::size_t> tableIndex_; // name -> first table of that name
    TRowTree rows_;
};

} // namespace morvane
