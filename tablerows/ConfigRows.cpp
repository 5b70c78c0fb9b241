#include "tablerows/ConfigRows.h"

#include <algorithm>
#include <limits>
#include <map>

#include "lowlevel/AsciiCase.h"
#include "lowlevel/ChunkChain.h"
#include "tables/FieldDef.h"
#include "tables/V8Table.h"

namespace morvane {

int64_t DecodeNumeric(const TV8FieldDef& f, std::span<const uint8_t> r) {
    std::size_t p = static_cast<std::size_t>(std::max(f.Offset, 0));
    if (f.Nullable) {
        if (p >= r.size() || r[p] == 0) return 0;
        ++p;
    }
    const std::size_t bytes = static_cast<std::size_t>(std::max(0, (f.Length + 2) / 2));
    if (p > r.size() || bytes > r.size() - p) return 0;
    auto nibble = [&](std::size_t k) {
        const uint8_t b = r[p + k / 2];
        return k % 2 ? b & 15 : b >> 4;
    };
    const bool negative = nibble(0) == 0;
    // Every digit counts: a field declared longer than 18 digits holds small
    // numbers in its last ones. A value past 64 bits stops at the largest.
    int64_t v = 0;
    for (int k = 1; k <= f.Length; ++k) {
        const int d = nibble(static_cast<std::size_t>(k));
        if (v > (std::numeric_limits<int64_t>::max() - d) / 10) {
            v = std::numeric_limits<int64_t>::max();
            break;
        }
        v = v * 10 + d;
    }
    return negative ? -v : v;
}

bool TConfigTable::Usable(const TV8Table& table) {
    return table.Fields && table.Fields->FieldByName("FILENAME") && table.Fields->FieldByName("BINARYDATA");
}

TConfigTable::TConfigTable(const TDBFile& file, const TV8Table& table) {
    if (!table.Fields) return;
    fileName_ = table.Fields->FieldByName("FILENAME");
    binaryData_ = table.Fields->FieldByName("BINARYDATA");
    partNo_ = table.Fields->FieldByName("PARTNO");
    if (!Usable() || table.DataPage == 0) return;
    ForEachLiveRecord(file, table, [&](std::span<const uint8_t> rec) {
        TConfigRow row;
        row.FileName = DecodeString(*fileName_, rec).Text;
        row.Blob = DecodeBlobRef(*binaryData_, rec);
        if (partNo_ && partNo_->FieldType == TV8FieldType::N) {
            row.HasPart = true;
            row.PartNo = DecodeNumeric(*partNo_, rec);
        }
        rows_.push_back(std::move(row));
        return true;
    });
}

std::optional<std::size_t> TConfigTable::FindFirst(std::string_view name, bool ignoreCase) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (ignoreCase ? EqualsIgnoreAsciiCase(rows_[i].FileName, name) : rows_[i].FileName == name) return i;
    return std::nullopt;
}

TConfigBlobs::TConfigBlobs(const TDBFile& file, const TV8Table& table) : blob_(file, table.BlobPage) {}

std::optional<std::vector<uint8_t>> TConfigBlobs::ReadBlobBytes(const TBlobRef& ref) const {
    return ReadBlob(blob_, ref.Index, ref.Length);
}

std::optional<std::vector<uint8_t>> TConfigBlobs::ReadFileBytes(const TConfigTable& table, std::size_t i,
                                                                bool ignoreCase) const {
    const auto& rows = table.Rows();
    const TConfigRow& first = rows.at(i);
    // Parts of the same file: rows of that name with a part number; a later
    // row with the same part number replaces an earlier one.
    std::map<int64_t, TBlobRef> parts;
    if (first.HasPart) {
        for (const auto& r : rows)
            if (ignoreCase ? EqualsIgnoreAsciiCase(r.FileName, first.FileName) : r.FileName == first.FileName)
                parts[r.PartNo] = r.Blob;
    }
    if (parts.size() <= 1) return ReadBlobBytes(first.Blob);
    std::vector<uint8_t> joined;
    for (const auto& [no, ref] : parts) {
        auto bytes = ReadBlobBytes(ref);
        if (!bytes) return std::nullopt;
        joined.insert(joined.end(), bytes->begin(), bytes->end());
    }
    return joined;
}

} // namespace morvane
