/*
 * Joins a table's field descriptions with the figures of its record scan into one report whose
 * rows carry sizes, names and shares of the table's total. MakeFieldReport copies the scan figures
 * first, because a field's record bytes depend on the live record count, then adds a row per field
 * and a last row for record bytes left over. Without figures the rows are still there, but their
 * record bytes and shares stay 0. ConfigFileObject supplies the object names added to the top
 * records of the two configuration tables.
 */
#include "analysis/fields/FieldReport.h"

#include <cmath>

#include "analysis/Analysis.h"
#include "lowlevel/AsciiCase.h"
#include "meta/MetaInfoMngr.h"
#include "tables/V8Table.h"

namespace morvane {

double SharePercent(uint64_t part, uint64_t whole) {
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

std::string FormatSharePercent(double percent) {
    if (percent <= 0) return "0 %";
    if (percent < 0.05) return "<0,1 %";
    // Rounding to whole tenths before splitting lets a carry reach the integer part: 99.96 gives
    // 1000 tenths and "100,0 %", 12.34 gives 123 and "12,3 %".
    const uint64_t tenths = static_cast<uint64_t>(std::llround(percent * 10));
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " %";
}

uint64_t TFieldReport::DamagedRefs() const {
    uint64_t n = 0;
    for (const auto& f : Fields) n += f.Blob.Damaged;
    return n;
}

uint64_t TFieldReport::CappedRefs() const {
    uint64_t n = 0;
    for (const auto& f : Fields) n += f.Blob.Capped;
    return n;
}

std::string ConfigFileObject(const TAnalysis& a, std::string_view fileName) {
    const TMetaInfoMngr* catalogue = a.MetaManager();
    if (!catalogue || fileName.size() < 36) return {};
    const std::string_view guid = fileName.substr(0, 36);
    // The GUID must be the whole name or be followed by a dot; a longer name with another
    // character there is refused.
    if (!IsGuidText(guid) || (fileName.size() > 36 && fileName[36] != '.')) return {};
    if (EqualsIgnoreAsciiCase(guid, catalogue->ConfigGuid())) return "Конфигурация";
    if (EqualsIgnoreAsciiCase(guid, a.Config().MainFile)) return "Конфигурация (главный файл)";
    const std::string local = catalogue->GetLocalName(guid);
    // A local name that only repeats the GUID tells nothing, so it counts as unknown.
    if (local.empty() || EqualsIgnoreAsciiCase(local, guid)) return {};
    const std::string owner = catalogue->GetOwnerPath(guid);
    return owner.empty() ? local : owner + "." + local;
}

TFieldReport MakeFieldReport(const TAnalysis& a, const TV8Table& t) {
    TFieldReport r;
    r.Table = t.Name;
    r.Object = a.FindObjectName(t.Name);
    r.RecordLength = t.RecordLength;
    r.Total = t.DataSize + t.IndexSize + t.BlobSize;
    const TFieldFigures* fig = t.Figures.get();
    r.HasFigures = fig != nullptr;
    if (fig) {
        r.Complete = fig->Complete;
        r.LiveRecords = fig->LiveRecords;
        r.Top = fig->Top;
        r.TopLimit = fig->TopLimit;
        // The configuration's files are named by the object they belong to.
        if (EqualsIgnoreAsciiCase(t.Name, "CONFIG") || EqualsIgnoreAsciiCase(t.Name, "CONFIGSAVE"))
            for (TTopRecord& top : r.Top)
                if (const std::string object = ConfigFileObject(a, top.Presentation); !object.empty())
                    top.Presentation += " — " + object;
    }
    uint64_t fieldBytes = 0;
    if (t.Fields) {
        for (std::size_t i = 0; i < t.Fields->Count(); ++i) {
            const TV8FieldDef& f = t.Fields->Items[i];
            TFieldRow row;
            row.Name = f.Name;
            row.Attribute = a.AttributeName(f.Name);
            row.Type = FieldTypeCode(f.FieldType);
            row.Length = f.Length;
            row.Precision = f.Precision;
            row.Nullable = f.Nullable;
            // A negative size would turn into a huge unsigned number, so it counts as 0.
            row.SizeInRecord = static_cast<uint64_t>(std::max(f.Size, 0));
            row.RecordBytes = row.SizeInRecord * r.LiveRecords;
            row.IsBlob = IsBlobField(f);
            // Figures are matched to fields by position; a field past their end keeps the default
            // blob figures.
            if (fig && i < fig->Blob.size()) row.Blob = fig->Blob[i];
            // Computed once the blob figures are in, because Bytes() adds their disk bytes.
            row.Share = SharePercent(row.Bytes(), r.Total);
            fieldBytes += row.SizeInRecord;
            r.Fields.push_back(std::move(row));
        }
    }
    // Every byte of a live slot after the state byte belongs to a field or
    // to the hidden area.
    if (t.RecordLength > 1 + fieldBytes) {
        // The condition keeps the unsigned subtraction from wrapping. A 5-byte record with 2 field
        // bytes leaves 5 - 1 - 2 = 2 hidden bytes, which 10 live records make 20.
        TFieldRow hidden;
        hidden.Hidden = true;
        hidden.Attribute = std::string(kHiddenBytesCaption);
        hidden.SizeInRecord = t.RecordLength - 1 - fieldBytes;
        hidden.RecordBytes = hidden.SizeInRecord * r.LiveRecords;
        hidden.Share = SharePercent(hidden.RecordBytes, r.Total);
        r.HiddenBytes = hidden.RecordBytes;
        r.Fields.push_back(std::move(hidden));
    }
    return r;
}

} // namespace morvane
