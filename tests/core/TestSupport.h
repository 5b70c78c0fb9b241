#pragma once
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lowlevel/ByteSource.h"

namespace morvane::test {

inline std::string RealDbDir() { return MORVANE_REALDB_DIR; }

// The real sample databases of one layout (or all), sorted by name.
inline std::vector<std::string> RealDatabases() {
    std::vector<std::string> out;
    // With an error code, a missing directory gives an empty list instead of an exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(RealDbDir(), ec))
        if (e.path().extension() == ".1CD") out.push_back(e.path().string());
    // Directory order is unspecified, so sorting keeps runs comparable.
    std::sort(out.begin(), out.end());
    return out;
}

// GTEST_SKIP returns from the enclosing function, so this belongs directly in a test body.
#define MORVANE_REQUIRE_REALDB()                                                                                       \
    do {                                                                                                               \
        if (::morvane::test::RealDatabases().empty())                                                                  \
            GTEST_SKIP() << "real sample databases not found at " << ::morvane::test::RealDbDir();                     \
    } while (0)

// A memory source that counts its reads, to check how a reader touches the file.
class TCountingSource final : public TByteSource {
public:
    explicit TCountingSource(std::vector<uint8_t> bytes) : inner_(std::move(bytes)) {}
    uint64_t Size() const override { return inner_.Size(); }
    std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override {
        ++calls;
        // Counts the bytes asked for, even if fewer are delivered.
        bytes += out.size();
        return inner_.ReadAt(offset, out);
    }
    uint64_t ReadCalls() const override { return calls; }
    std::atomic<uint64_t> calls{0};
    std::atomic<uint64_t> bytes{0};

private:
    TMemorySource inner_;
};

} // namespace morvane::test
