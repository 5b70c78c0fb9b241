#pragma once
#include <stdexcept>
#include <string>

namespace morvane {

// An export could not be written; the message is shown to the user as is.
class EExportError : public std::runtime_error {
public:
    explicit EExportError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace morvane
