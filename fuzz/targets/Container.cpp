// The configuration container reader on any bytes: the file list, ReadFile
// of the files a loader asks for (including the main file that "root"
// names), the catalogue built from them, and FindContainerFile.
#include <string>
#include <vector>

#include "analysis/ConfigLoader.h"
#include "meta/ConfigText.h"
#include "fuzz/FuzzTargets.h"
#include "meta/MetaInfoMngr.h"
#include "fuzz/Oracle.h"
#include "storage/StorageReader.h"

namespace morvane::fuzz {

namespace {

// Output ceiling for the fuzzer: a container of a few megabytes whose
// files unpack to the default limit would only measure the machine.
constexpr uint64_t kFuzzInflateLimit = uint64_t(64) << 20;

std::string MainFileOf(const std::optional<std::vector<uint8_t>>& root) {
    if (!root) return {};
    try {
        return ParseRootFile(*root);
    } catch (const std::exception& e) {
        CheckError(e);
        return {};
    }
}

} // namespace

void FuzzContainer(std::span<const uint8_t> data) {
    try {
        TStorageReader reader(data, kFuzzInflateLimit);
        std::vector<std::string> names{"root", "version", "versions"};
        try {
            const std::string main = MainFileOf(reader.ReadFile("root"));
            if (!main.empty()) names.push_back(main);
        } catch (const std::exception& e) {
            CheckError(e);
        }
        std::optional<std::vector<uint8_t>> mainFile;
        for (const std::string& name : names) {
            try {
                auto bytes = reader.ReadFile(name);
                if (name == names.back() && names.size() > 3) mainFile = std::move(bytes);
            } catch (const std::exception& e) {
                CheckError(e);
            }
        }
        // The catalogue of the configuration, as the packed layout builds it:
        // the main file's text and this reader for every object's file.
        if (mainFile) {
            try {
                const TMetaInfoMngr catalogue(ConfigTextFromUtf8(*mainFile), reader);
                (void)catalogue.KindCounts();
            } catch (const std::exception& e) {
                CheckError(e);
            }
        }
    } catch (const std::exception& e) {
        CheckError(e);
    }
    try {
        const std::string main = MainFileOf(FindContainerFile(data, "root"));
        if (!main.empty()) (void)FindContainerFile(data, main);
    } catch (const std::exception& e) {
        CheckError(e);
    }
}

} // namespace morvane::fuzz
