#pragma once
// The system's reason for a failed write, in Russian for the common ones with
// the system's own text after it: "на диске нет места (No space left on device)".
#include <span>
#include <string>

namespace morvane {

// An errno value and its Russian text.
struct TKnownSystemError {
    int Code;
    const char* Russian;
};

// The errno values that have a Russian text, each once.
std::span<const TKnownSystemError> KnownSystemErrors();

std::string SystemReason(int err);

} // namespace morvane
