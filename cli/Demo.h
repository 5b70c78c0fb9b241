#pragma once
#include <string>

namespace morvane::cli {
// Writes a demonstration database: a small trading company's configuration
// (catalogs, documents with tabular sections, registers, constants,
// enumerations, a chart of accounts, an exchange plan, journals) with tens of
// thousands of records, some deleted, and blobs in a few tables.
// An existing path is refused unless force is set, and a database file
// always; the file is written through the output writer (a temporary file
// renamed into place). Throws EOutputError with the message.
void MakeDemoDatabase(const std::string& path, bool force = false);
} // namespace morvane::cli
