#pragma once
// Small databases for the window's tests, written with the fixture writer.
#include <cstdint>
#include <string>

#include "DbWriter.h"

namespace morvane::uitest {

namespace fx = morvane::fixtures;

// A table with an id, a name and a text blob; records live records and
// deleted deleted ones; an index when indexed.
fx::TableSpec NamedTable(const std::string& name, int records, int deleted, bool indexed, bool blobs);

// Four tables of different sizes, some deleted records and free pages.
fx::DbSpec SampleDb(fx::Layout layout);

// Writes the image to a new file under the system's temporary folder and
// returns its path; the file is removed by RemoveFile or at exit.
std::string WriteTempFile(const fx::Bytes& bytes, const std::string& name);
void RemoveFile(const std::string& path);

// Where the real sample databases are; empty when they are absent.
std::string RealDbDir();

} // namespace morvane::uitest
