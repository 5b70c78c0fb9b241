#pragma once
// Failure while reading the configuration's objects: a file that is missing
// or empty, a section whose object count is not a count, and the like. Any
// of them fails the whole catalogue.
#include <stdexcept>

namespace morvane {

class EMetaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace morvane
