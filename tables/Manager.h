#pragma once
// The opened database: the file, its header, the root object and one table
// per table description, in root order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lowlevel/DBFile.h"
#include "lowlevel/RootObject.h"
#include "tables/V8Table.h"

namespace morvane {

// What a caller does while the tables are built on several threads, each
// called on the building thread: work that needs the descriptions only (the
// configuration's rows) can start before the scans, and work that follows
// the tables in order (the page walk) can keep pace with them.
struct TTableBuildHooks {
    // Every table has its description, field list and object sizes; the
    // deleted-record scans follow. The list may be read from here on (names,
    // fields, pages), also from other threads; the scans change only their
    // own figures. With one thread the scans come with the descriptions and
    // this is not called.
    std::function<void()> Described;
    // Table index is complete, after its log and progress calls, in order.
    std::function<void(std::size_t index, const TV8Table& table)> Built;
    // The building failed or was stopped: called before the tables are
    // dropped, so that whatever reads them can be ended first. Must not throw.
    std::function<void()> Failing;
};

class TV8TableList {
public:
    TV8TableList() = default;
    // Builds the tables on up to threads threads; the log and progress calls
    // still come in table order, on the calling thread, each table's after it
    // is complete. What a worker or a callback throws stops the building;
    // every worker is joined and the first exception rethrown here.
    TV8TableList(const TDBFile& file, const TRootReader& root, bool analyseDeleted, const TTableInfoArray& pages,
                 const TProgressEvent& progress, const TTableLogEvent& log, unsigned threads = 1,
                 uint32_t topRecords = kDefaultTopRecords);
    // The same, into this list (which is empty until then), telling hooks.
    void Build(const TDBFile& file, const TRootReader& root, bool analyseDeleted, const TTableInfoArray& pages,
               const TProgressEvent& progress, const TTableLogEvent& log, unsigned threads, uint32_t topRecords,
               const TTableBuildHooks& hooks);

    std::vector<std::unique_ptr<TV8Table>> Items;
    std::size_t Count() const { return Items.size(); }
    TV8Table& operator[](std::size_t i) const { return *Items[i]; }
    // First table whose name equals name, ignoring the case of ASCII letters.
    TV8Table* TableByName(std::string_view name) const;
};

class T1CDManager {
public:
    // Opens the file read-only; throws EFileOpenError when it cannot.
    T1CDManager(const std::string& fileName, TTableLogEvent onLog, TProgressEvent onProgress);
    // Runs on a byte source already opened (a memory image, for instance).
    T1CDManager(std::shared_ptr<TByteSource> source, std::string fileName, TTableLogEvent onLog,
                TProgressEvent onProgress);

    void SetAnalyseDeleted(bool value) { AnalyseDeleted = value; }
    // False only for a bad header page; a damaged root throws EDB8Exception
    // naming the file and the cause.
    bool Open();
    // Open in two steps, for a caller that works beside the table building:
    // the header and the root (false only for a bad header page, as Open),
    // then the tables, telling hooks (see TTableBuildHooks).
    bool OpenRoot();
    void BuildTables(const TTableBuildHooks& hooks = {});

    std::string FileName;
    TDBFile& File() { return *file_; }
    const TDBFile& File() const { return *file_; }
    const TDBFileHeader* Header() const { return header_.get(); }
    const TRootReader* Root() const { return root_.get(); }
    TV8TableList& Tables() { return tables_; }
    const TV8TableList& Tables() const { return tables_; }
    bool AnalyseDeleted = false;
    // Threads that build tables at once (1: all on the calling thread); the
    // programs set it from WorkerThreads().
    unsigned Threads = 1;
    // Largest records kept per table by the deleted-record scan.
    uint32_t TopRecords = kDefaultTopRecords;
    TTableLogEvent OnLog;
    TProgressEvent OnProgress;
    // Set by Open when the file is shorter than its header says: names the
    // file, the pages the header promises and the pages present. Tables that
    // lie in the present part still get their figures, the others an error.
    // Empty for a whole file.
    std::string Truncation;

private:
    std::unique_ptr<TDBFile> file_;
    std::unique_ptr<TDBFileHeader> header_;
    std::unique_ptr<TRootReader> root_;
    TV8TableList tables_;
};

} // namespace morvane
