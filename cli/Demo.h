#pragma once
#include <string>

namespace morvane::cli {
// Writes a demonstration database: a small trading company's configuration
// (catalogs, documents with tabular sections, registers, constants,
// enumerations, a chart of accounts, an exchange plan, journals) with tens of
// thousands of records, some deleted, and blobs in a few tables.
void MakeDemoDatabase(const std::string& path);
} // namespace morvane::cli
