/*
 * Nests two temporary names around the caller's writer: the output writer's file beside the
 * target, then a name that narrow calls can open. An error thrown by the writer has both names
 * replaced by the target's before it leaves as EOutputError.
 */
#include "WorkbookFile.h"

#include <new>

#include "NarrowName.h"
#include "OutputFile.h"

namespace morvane {

namespace {
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // An empty string matches at every position, so the loop would never end.
    if (from.empty()) return text;
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}
} // namespace

void WriteWorkbookFile(const std::string& target, const std::string& databasePath,
                       const std::function<void(const std::string& name)>& write) {
    WriteOutputFileWith(target, databasePath, [&](const std::string& temporary) {
        WithNarrowName(temporary, [&](const std::string& name) {
            try {
                write(name);
            } catch (const std::bad_alloc&) {
                // Rethrown as it is, since building a new message needs memory.
                throw;
            } catch (const std::exception& e) {
                throw EOutputError(Replaced(Replaced(e.what(), name, target), temporary, target));
            }
        });
    });
}

} // namespace morvane
