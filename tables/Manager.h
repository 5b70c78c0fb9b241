#pragma once
// The opened database: the file, its header, the root object and one table
// per table description, in root order.
#include <memory>
#include <string>
#include <vector>

#include "DBFile.h"
#include "RootObject.h"
#include "V8Table.h"

namespace morvane {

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
