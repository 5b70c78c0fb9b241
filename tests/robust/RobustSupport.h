#pragma once
// Shared pieces of the robustness tests: a byte source that counts what is
// read, one run of the analysis and the page map on an image with every way
// it may end, and the real sample databases.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lowlevel/ByteSource.h"

namespace morvane::robust {

using Bytes = std::vector<uint8_t>;

// A memory image that counts the bytes read from it.
class TCountingSource final : public TByteSource {
public:
    explicit TCountingSource(std::span<const uint8_t> bytes) : inner_(bytes) {}
    uint64_t Size() const override { return inner_.Size(); }
    std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override {
        ++calls_;
        bytesRead_ += out.size();
        return inner_.ReadAt(offset, out);
    }
    uint64_t ReadCalls() const override { return calls_; }
    uint64_t BytesRead() const { return bytesRead_; }

private:
    TMemorySource inner_;
    uint64_t calls_ = 0;
    uint64_t bytesRead_ = 0;
};

enum class TEnd { Rows, ReadError, Error };

struct TRunOutcome {
    TEnd End = TEnd::Rows;
    std::string Message; // the error's message when End is Error
    std::size_t Tables = 0;
    std::size_t TableErrors = 0;
    std::size_t Rows = 0;
    bool ConfigLoaded = false;
    std::size_t Names = 0;           // DBNames entries
    std::size_t MappedPages = 0;     // pages the page map marked
    uint64_t BytesRead = 0;          // by the analysis and the page map together
    std::vector<std::string> Faults; // what no run may show
};

// The analysis with the deleted-record scan, the JSON report, and the page
// map, on an image held in memory.
TRunOutcome RunOnImage(std::span<const uint8_t> image);

// Reads beyond this are a reader going round in circles. The analysis and
// the page map together read an intact or damaged file about twice (the
// figures, the configuration's passes over CONFIG, the map's second
// opening); a loop followed to its end reads without bound.
uint64_t ReadBudget(uint64_t imageSize);

// The real sample databases, sorted; empty when the folder is absent.
std::string RealDbDir();
std::vector<std::string> RealDatabases();
Bytes ReadWholeFile(const std::string& path);

// Little-endian patches of an image; a position outside it is a test's
// mistake (std::out_of_range).
void Put8(Bytes& image, uint64_t at, uint8_t v);
void Put16(Bytes& image, uint64_t at, uint16_t v);
void Put32(Bytes& image, uint64_t at, uint32_t v);
void Put64(Bytes& image, uint64_t at, uint64_t v);
uint32_t Get32(const Bytes& image, uint64_t at);
void FillPage(Bytes& image, uint64_t page, uint32_t pageSize, uint8_t value);

// Named damage of an image, applied to a fresh copy.
struct TDamage {
    std::string What;
    std::function<void(Bytes&)> Apply;
};

std::string Describe(const TRunOutcome& o);

} // namespace morvane::robust
