#pragma once
// Where the metadata catalogue gets each configuration object's file from:
// a container held in memory, or the rows of the configuration table.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace morvane {

// A file already parsed: its tree and the names gathered from it
// (meta/ParsedConfigFile.h). Only the catalogue and the read-ahead that
// parses files for it use the whole type.
struct TParsedConfigFile;

class IConfigFileSource {
public:
    virtual ~IConfigFileSource() = default;
    // The file's bytes, already unpacked; none when there is no such file.
    // The catalogue reads files ahead on several threads: implementations
    // must allow concurrent calls.
    virtual std::optional<std::vector<uint8_t>> ReadFile(std::string_view name) = 0;
    // The file read and parsed ahead of the catalogue, handed over once into
    // parsed; false when the source has not parsed it (a source of bytes
    // never has), and the catalogue then reads and parses the file itself.
    virtual bool TakeParsed(std::string_view /*name*/, TParsedConfigFile& /*parsed*/) { return false; }
};

} // namespace morvane
