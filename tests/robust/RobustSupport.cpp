/*
 * Runs the analysis and then the page map over one image in memory and sums up how that ended, so
 * that damage tests can judge any outcome alike. Both readers share one counting source, whose
 * total is compared with a budget that grows with the image. Errors are an expected end and are
 * kept apart from faults, which the oracle picks out of messages and exceptions. The rest finds
 * and loads real databases and patches images, with positions checked so that a misplaced patch
 * throws.
 */
#include "tests/robust/RobustSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "analysis/Analysis.h"
#include "analysis/map/DBMap.h"
#include "render/JsonReport.h"
#include "fuzz/Oracle.h"

namespace morvane::robust {

namespace {

void NoteFault(TRunOutcome& o, const std::optional<std::string>& fault) {
    if (fault) o.Faults.push_back(*fault);
}

} // namespace

TRunOutcome RunOnImage(std::span<const uint8_t> image) {
    TRunOutcome o;
    auto source = std::make_shared<TCountingSource>(image);
    {
        // Lives in a block of its own, so the analysis is gone before the map opens the same
        // source.
        TAnalysis analysis;
        try {
            if (!analysis.LoadDatabase(source, "damaged.1CD", true)) {
                o.End = TEnd::ReadError;
            } else {
                o.End = TEnd::Rows;
                const auto& tables = analysis.Manager()->Tables();
                o.Tables = tables.Count();
                for (std::size_t i = 0; i < tables.Count(); ++i) {
                    if (tables[i].Error.empty()) continue;
                    // A table with an error counts here but is no fault by itself; only the
                    // oracle's verdict on its text makes it one.
                    ++o.TableErrors;
                    NoteFault(o, fuzz::FaultOfMessage(tables[i].Error));
                }
                NoteFault(o, fuzz::FaultOfMessage(analysis.Config().Error));
                o.ConfigLoaded = analysis.Config().Loaded;
                o.Names = analysis.DBNamesCount();
                o.Rows = analysis.Rows().NodeCount();
                (void)RenderJsonReport(analysis);
            }
        } catch (const std::exception& e) {
            // Counts filled in before the exception stay in the outcome.
            o.End = TEnd::Error;
            o.Message = e.what();
            NoteFault(o, fuzz::FaultOf(e));
        }
    }
    // Runs however the analysis ended. The map is expected to cope with damage by itself, so any
    // exception from it is a fault.
    try {
        TDBMap map(source, "damaged.1CD");
        map.Build();
        for (std::size_t p = 0; p < map.Entries().size(); ++p) o.MappedPages += map.Entries().StatusOf(p) != 0;
    } catch (const std::exception& e) {
        o.Faults.push_back(std::string("the page map let an error out: ") + e.what());
    }
    o.BytesRead = source->BytesRead();
    return o;
}

// For an image of 1 MiB this gives 16 + 4 = 20 MiB; the fixed 4 MiB keep the limit from being too
// tight for tiny images.
uint64_t ReadBudget(uint64_t imageSize) { return 16 * imageSize + (uint64_t(4) << 20); }

std::string RealDbDir() { return MORVANE_REALDB_DIR; }

std::vector<std::string> RealDatabases() {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code, a missing folder gives an empty range instead of an exception, and the
    // callers skip their tests.
    for (const auto& e : std::filesystem::directory_iterator(RealDbDir(), ec))
        if (e.is_regular_file() && e.path().extension() == ".1CD") out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

Bytes ReadWholeFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void Put8(Bytes& image, uint64_t at, uint8_t v) { image.at(at) = v; }
void Put16(Bytes& image, uint64_t at, uint16_t v) {
    // Lowest byte first: 0x1234 is stored as 34 12. at() throws for a position outside the image.
    for (int i = 0; i < 2; ++i) image.at(at + i) = uint8_t(v >> (8 * i));
}
void Put32(Bytes& image, uint64_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) image.at(at + i) = uint8_t(v >> (8 * i));
}
void Put64(Bytes& image, uint64_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) image.at(at + i) = uint8_t(v >> (8 * i));
}
uint32_t Get32(const Bytes& image, uint64_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | image.at(at + i);
    return v;
}

void FillPage(Bytes& image, uint64_t page, uint32_t pageSize, uint8_t value) {
    const uint64_t at = page * pageSize;
    if (at >= image.size()) throw std::out_of_range("page outside the image");
    // A last page that is cut short is filled up to the image's end: with 10000 bytes and pages of
    // 4096, page 2 covers 8192 to 9999.
    std::fill(image.begin() + at, image.begin() + std::min<uint64_t>(image.size(), at + pageSize), value);
}

std::string Describe(const TRunOutcome& o) {
    std::string s;
    switch (o.End) {
    case TEnd::Rows: s = "rows " + std::to_string(o.Rows) + ", table errors " + std::to_string(o.TableErrors); break;
    case TEnd::ReadError: s = "\"Ошибка чтения БД\""; break;
    case TEnd::Error: s = "error \"" + o.Message + "\""; break;
    }
    s += ", read " + std::to_string(o.BytesRead) + " bytes";
    for (const auto& f : o.Faults) s += "\n  fault: " + f;
    return s;
}

} // namespace morvane::robust
