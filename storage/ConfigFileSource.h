#pragma once
// Where the metadata catalogue gets each configuration object's file from:
// a container held in memory, or the rows of the configuration table.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace morvane {

class IConfigFileSource {
public:
    virtual ~IConfigFileSource() = default;
    // The file's bytes, already unpacked; none when there is no such file.
    // The catalogue reads files ahead on several threads: implementations
    // must allow concurrent calls.
    virtual std::optional<std::vector<uint8_t>> ReadFile(std::string_view name) = 0;
};

} // namespace morvane
