#pragma once
// The part of writing to a C stream that is the same on every system.
#include <cstdio>
#include <string_view>

namespace morvane {

// Writes bytes to stream and flushes it; throws EOutputError naming the
// stream ("стандартный вывод" or "поток вывода") and the system's reason.
void WriteStreamChecked(std::FILE* stream, std::string_view bytes);

} // namespace morvane
