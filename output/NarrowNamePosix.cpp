#include "output/NarrowName.h"

namespace morvane {

// Linux: the narrow calls take UTF-8 names as they are.
void WithNarrowName(const std::string& target, const std::function<void(const std::string& name)>& write) {
    write(target);
}

} // namespace morvane
