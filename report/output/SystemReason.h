#pragma once
// The system's reason for a failed write, in Russian for the common ones with
// the system's own text after it: "на диске нет места (No space left on device)".
#include <string>

namespace morvane {

std::string SystemReason(int err);

} // namespace morvane
