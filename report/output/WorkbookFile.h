#pragma once
// A workbook written by the library that wants a file name of its own:
// through the output writer (never the database, whole or not at all) and a
// name the library's narrow calls get right. Its failures name the target,
// never the temporary file the library was writing.
#include <functional>
#include <string>

namespace morvane {

// Throws EOutputError (or what write throws for memory).
void WriteWorkbookFile(const std::string& target, const std::string& databasePath,
                       const std::function<void(const std::string& name)>& write);

} // namespace morvane
