#pragma once
// Small databases for the window's tests, written with the fixture writer.
#include <cstdint>
#include <string>

#include "testdb/DbWriter.h"
#include "analysis/Rows.h"

namespace morvane::uitest {

namespace fx = morvane::fixtures;

// A table with an id, a name and a text blob; records live records and
// deleted deleted ones; an index when indexed.
fx::TableLayout NamedTable(const std::string& name, int records, int deleted, bool indexed, bool blobs);

// Four tables of different sizes, some deleted records and free pages.
fx::DbLayout SampleDb(fx::Layout layout);

// Writes the image to a new file under the system's temporary folder and
// returns its path; the file is removed by RemoveFile or at exit.
std::string WriteTempFile(const fx::Bytes& bytes, const std::string& name);
void RemoveFile(const std::string& path);

// Where the real sample databases are; empty when they are absent.
std::string RealDbDir();

// One row of a result tree built by hand.
inline TRowRecord Row(const char* table, const char* object, uint64_t data, uint64_t index = 0, uint64_t blob = 0,
                      uint64_t records = 0, uint64_t deleted = 0, uint64_t deletedSize = 0, uint64_t length = 0) {
    TRowRecord r;
    r.TableName = table;
    r.ObjectName = object;
    r.DataSize = data;
    r.IndexSize = index;
    r.BlobSize = blob;
    r.RecordCount = records;
    r.DeletedCount = deleted;
    r.DeletedSize = deletedSize;
    r.RecordLength = length;
    return r;
}

} // namespace morvane::uitest
