#include "SpaceReport.h"

#include <algorithm>
#include <functional>

#include "ChunkChain.h"
#include "DBException.h"
#include "DataPage.h"
#include "FreeChains.h"
#include "Manager.h"

namespace morvane {

namespace {

std::string Num(uint64_t v) { return "[" + std::to_string(v) + "]"; }

// At most this many lines per kind of accounting finding; a badly damaged
// file would otherwise bury the report.
constexpr std::size_t kMaxLines = 20;

void ClaimObject(TPageAccounting& acc, const TDBFileDataPage& object, uint32_t owner) {
    acc.Claim(object.HeaderPage(), owner);
    acc.Claim(object.AllocationPages(), owner);
    acc.Claim(object.Pages(), owner);
}

// One object of a table: its pages claimed, then what reads its free space.
// A failure is kept as the table's space error (the first one wins) and stops
// this object only.
void ReadObject(const TDBFile& file, uint32_t headerPage, const char* kind, const std::string& tableName,
                TPageAccounting& acc, TTableSpace& ts,
                const std::function<void(const TDBFileDataPage&)>& inside = {}) {
    if (headerPage == 0) return;
    try {
        const TDBFileDataPage object(file, headerPage);
        ClaimObject(acc, object, acc.AddOwner("таблица " + tableName + " (" + kind + ")"));
        if (inside) inside(object);
    } catch (const std::exception& e) {
        if (ts.Error.empty()) ts.Error = std::string(kind) + ": " + e.what();
    }
}

void ReadTable(const TDBFile& file, const TV8Table& t, bool scanned, TPageAccounting& acc, TTableSpace& ts) {
    ts.Name = t.Name;
    ts.DeletedBytes = t.DeletedSize;
    ts.IndexBlockSize = IndexBlockSize(file);
    const std::string name = t.Name.empty() ? Num(t.DescriptionPage) : t.Name;
    // In 8.3.8 the description is a chain inside the root object, not pages.
    if (file.Layout == TDBLayout::Legacy) ReadObject(file, t.DescriptionPage, "описание", name, acc, ts);
    // The free-slot chain was walked by the deleted-record scan from the
    // links it read anyway; the chain and the state bytes name the same
    // slots on a sound file.
    ReadObject(file, t.DataPage, "данные", name, acc, ts, [&](const TDBFileDataPage&) {
        if (!scanned || !t.FreeChainWalked) return;
        ts.FreeSlots = t.FreeChainSlots;
        if (!t.FreeChainError.empty()) throw EDB8Exception(t.FreeChainError);
        if (t.Error.empty() && ts.FreeSlots != t.DeletedCount)
            throw EDB8Exception("Цепочка свободных записей содержит " + Num(ts.FreeSlots) +
                                " записей, а помечено удалёнными " + Num(t.DeletedCount));
    });
    ReadObject(file, t.BlobPage, "блобы", name, acc, ts,
               [&](const TDBFileDataPage& o) { WalkFreeChunks(o, ts.FreeChunks); });
    ReadObject(file, t.IndexPage, "индексы", name, acc, ts,
               [&](const TDBFileDataPage& o) { WalkFreeIndexBlocks(o, ts.IndexBlockSize, ts.FreeIndexBlocks); });
}

void ReportAccounting(TSpaceReport& r) {
    for (std::size_t i = 0; i < r.OutsideClaims.size() && i < kMaxLines; ++i)
        r.Problems.push_back("Страница " + Num(r.OutsideClaims[i].Page) + " за пределами файла: " +
                             r.OutsideClaims[i].Owner);
    if (r.OutsideClaims.size() > kMaxLines)
        r.Problems.push_back("Ещё страниц за пределами файла: " + std::to_string(r.OutsideClaims.size() - kMaxLines));
    for (std::size_t i = 0; i < r.DoubleClaims.size() && i < kMaxLines; ++i) {
        const TDoubleClaim& d = r.DoubleClaims[i];
        r.Problems.push_back("Страница " + Num(d.Page) + " занята дважды: " + d.First + " и " + d.Second +
                             (d.Claims > 2 ? " (всего владельцев: " + std::to_string(d.Claims) + ")" : ""));
    }
    if (r.DoubleClaims.size() > kMaxLines)
        r.Problems.push_back("Ещё страниц, занятых дважды: " + std::to_string(r.DoubleClaims.size() - kMaxLines));
    if (!r.UnclaimedPages.empty()) {
        std::string pages;
        for (std::size_t i = 0; i < r.UnclaimedPages.size() && i < kMaxLines; ++i)
            pages += (i ? ", " : "") + std::to_string(r.UnclaimedPages[i]);
        if (r.UnclaimedPages.size() > kMaxLines) pages += ", ...";
        r.Problems.push_back("Страницы без владельца: " + std::to_string(r.UnclaimedPages.size()) + " [" + pages +
                             "]");
    }
}

} // namespace

uint64_t TTableSpace::FreeBlobBytes() const { return FreeChunks * kChunkSize; }

uint64_t TSpaceReport::FreeRootBytes() const { return FreeRootChunks * kChunkSize; }

uint64_t TSpaceReport::FreeInsideTables() const {
    uint64_t sum = 0;
    for (const auto& t : Tables) sum += t.FreeBytes();
    return sum;
}

uint64_t TSpaceReport::Reclaimable() const {
    return FreePageBytes() + UnclaimedBytes() + FreeRootBytes() + FreeInsideTables();
}

double ShareOfFile(const TSpaceReport& report, uint64_t bytes) {
    // Bytes are converted before dividing, so fractions survive: 25 of 200 bytes give 12.5.
    return report.FileBytes == 0 ? 0.0 : 100.0 * double(bytes) / double(report.FileBytes);
}

TSpaceReport AnalyseSpace(const T1CDManager& manager) {
    const TDBFile& file = manager.File();
    TSpaceReport r;
    r.FileBytes = file.FileSize();
    r.PageSize = file.PageSize;
    r.PageCount = file.PageCount;
    if (uint64_t(r.PageCount) * r.PageSize != r.FileBytes)
        r.Problems.push_back("Размер файла " + Num(r.FileBytes) + " не равен числу страниц " + Num(r.PageCount) +
                             ", умноженному на размер страницы " + Num(r.PageSize));

    // Pages past the end of a short file cannot belong to anything.
    TPageAccounting acc(static_cast<uint32_t>(std::min<uint64_t>(r.PageCount, file.FilePages())));
    acc.Claim(0, acc.AddOwner("заголовок файла"));
    acc.Claim(1, acc.AddOwner("страница свободных страниц"));

    r.Free = ReadFreePages(file);
    r.Problems.insert(r.Problems.end(), r.Free.Problems.begin(), r.Free.Problems.end());
    acc.Claim(r.Free.ListPages, acc.AddOwner("список свободных страниц"));
    acc.Claim(r.Free.FreePages, acc.AddOwner("свободные страницы"));

    try {
        const TDBFileDataPage root(file, 2);
        ClaimObject(acc, root, acc.AddOwner("корневой объект"));
        if (file.Layout == TDBLayout::V838) WalkFreeChunks(root, r.FreeRootChunks);
    } catch (const std::exception& e) {
        r.Problems.push_back(std::string("Корневой объект: ") + e.what());
    }

    const TV8TableList& tables = manager.Tables();
    r.Tables.resize(tables.Count());
    for (std::size_t i = 0; i < tables.Count(); ++i)
        ReadTable(file, tables[i], manager.AnalyseDeleted, acc, r.Tables[i]);

    r.UnclaimedPages = acc.Unclaimed();
    r.DoubleClaims = acc.DoubleClaims();
    r.OutsideClaims = acc.OutsideClaims();
    ReportAccounting(r);
    return r;
}

} // namespace morvane
