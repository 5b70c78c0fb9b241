#pragma once
// Writes seed files into one folder per fuzz target.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace morvane::fuzz {

class TSeedWriter {
public:
    explicit TSeedWriter(std::filesystem::path root) : root_(std::move(root)) {}
    // Writes root/target/name; names are kept to safe characters. Inputs
    // above maxBytes are skipped: they would only slow every mutation.
    void Put(std::string_view target, std::string_view name, std::span<const uint8_t> bytes);
    void Put(std::string_view target, std::string_view name, std::string_view text);
    std::size_t Written() const { return written_; }

    static constexpr std::size_t kMaxSeedBytes = 1 << 20;

private:
    std::filesystem::path root_;
    std::size_t written_ = 0;
};

// Seeds from the sample databases and the configuration they carry.
void WriteSampleSeeds(TSeedWriter& out);
// Seeds read out of real databases (every *.1CD in folder): table
// descriptions, configuration files, containers, packed blobs and DBNames.
// The databases themselves are handed to the fuzzers as a corpus folder of
// their own, never copied.
void WriteRealDbSeeds(TSeedWriter& out, const std::filesystem::path& folder);

} // namespace morvane::fuzz
