/*
 * Builds one table in two guarded steps: Describe reads the description, lays out the fields and
 * takes the object sizes, then Scan counts records and gathers the figures. The scan needs the
 * layout, so described_ lets it run only after Describe came to its end. The scan can follow in
 * the constructor or later through RunDeletedScan. What either step throws ends in Guarded, and
 * the table keeps the members filled until then.
 */
#include "tables/V8Table.h"

#include <new>
#include <optional>

#include "lowlevel/Cancel.h"
#include "lowlevel/DBFile.h"
#include "lowlevel/ObjectStream.h"
#include "tables/DeletedScan.h"
#include "lowlevel/OutOfMemory.h"
#include "lowlevel/RootObject.h"

namespace morvane {

TV8Table::TV8Table(const TDBFile& file, const TRootReader& root, bool analyseDeleted, uint32_t d, TTableLogEvent onLog,
                   uint32_t topRecords)
    : DescriptionPage(d), onLog_(std::move(onLog)) {
    Guarded([&] { Describe(file, root); });
    if (analyseDeleted) RunDeletedScan(file, topRecords);
}

void TV8Table::RunDeletedScan(const TDBFile& file, uint32_t topRecords) {
    if (!described_) return;
    // Cleared before the scan starts, so a second call does nothing even when the first one
    // failed.
    described_ = false;
    Guarded([&] { Scan(file, topRecords); });
}

// The handlers go from special to general: bad_alloc is itself a std::exception and would
// otherwise never reach its own message. Error keeps the first failure only. A cancelled run
// leaves Error as it was.
template <class F>
void TV8Table::Guarded(F&& step) {
    try {
        step();
    } catch (const EAnalysisCancelled&) {
        // The run was stopped: the table list drops every table.
    } catch (const std::bad_alloc&) {
        const std::string msg =
            "Ошибка создания таблицы [" + std::to_string(DescriptionPage) + "] : " + kMsgOutOfMemory;
        if (Error.empty()) Error = msg;
        Log(msg);
    } catch (const std::exception& e) {
        const std::string msg = "Ошибка создания таблицы [" + std::to_string(DescriptionPage) + "] : " + e.what();
        if (Error.empty()) Error = msg;
        Log(msg);
    }
    // Built: the event (and what it holds) goes, as the description's text did.
    onLog_ = nullptr;
}

void TV8Table::Log(const std::string& text) const {
    if (onLog_) onLog_(text, *this);
}

// Members are filled step by step, so a throw halfway leaves the earlier ones set. An empty
// description returns before described_ is set, and such a table is not scanned. PlaceFields needs
// both Fields and Recordlock, so it comes after them.
void TV8Table::Describe(const TDBFile& file, const TRootReader& root) {
    TTableDescription desc = root.ReadDescription(DescriptionPage);
    DescriptionLength = desc.Length;
    if (DescriptionLength == 0) return;

    // The platform leaves off the description's last closing brace.
    desc.Text.push_back('}');
    const TDescriptionView description(desc.Text);
    Name = description.Name();
    Fields = std::make_unique<TV8FieldDefList>(description.Fields());
    if (onLog_) Log("Таблица: " + Name + " кол-во полей = " + std::to_string(Fields->Count()));
    description.ReadFiles(DataPage, BlobPage, IndexPage);
    Recordlock = description.Recordlock();
    PlaceFields();
    ReadSizes(file);
    described_ = true;
}

void TV8Table::Scan(const TDBFile& file, uint32_t topRecords) {
    TDeletedScan scan;
    std::optional<TFieldCollector> fields;
    if (Fields && !Fields->Items.empty()) fields.emplace(*Fields, BlobSize, topRecords);
    // Runs on success and on failure alike, so that a scan which breaks off still leaves its
    // counts so far; complete tells Finish which case it is.
    auto keep = [&](bool complete) {
        if (fields) Figures = std::make_unique<TFieldFigures>(fields->Finish(complete));
        RecordCount = scan.RecordCount;
        DeletedCount = scan.DeletedCount;
        DeletedSize = scan.DeletedSize;
        FreeChainWalked = scan.FreeChainWalked;
        FreeChainSlots = scan.FreeChainSlots;
        FreeChainError = scan.FreeChainError;
    };
    try {
        ScanDeleted(file, DataPage, RecordLength, scan, fields ? &*fields : nullptr);
    } catch (...) {
        keep(false);
        throw;
    }
    keep(true);
}

void TV8Table::PlaceFields() {
    TV8FieldDef* rv = nullptr;
    for (auto& f : Fields->Items)
        if (f.FieldType == TV8FieldType::RV) {
            rv = &f;
            break;
        }
    // Byte 0 is the state byte. An RV field comes right after it wherever it stands in the list,
    // so with an RV of 16 bytes the others start at 17. Without RV, Recordlock takes 8 bytes and
    // the fields start at 9.
    int64_t offset = rv ? 1 + rv->Size : (Recordlock ? 9 : 1);
    if (rv) rv->Offset = 1;
    int64_t sum = 0;
    for (auto& f : Fields->Items) {
        sum += f.Size;
        if (f.FieldType == TV8FieldType::RV) continue;
        f.Offset = static_cast<int32_t>(std::min<int64_t>(offset, INT32_MAX));
        offset += f.Size;
    }
    // With Recordlock, no RV and fields of 16 and 4 bytes, the offsets are 9 and 25 and the length
    // is 1 + 20 + 8 = 29. The sum already counts an RV field. It is 64 bits wide so that the
    // limits below work on the true value.
    int64_t len = 1 + sum + ((Recordlock && !rv) ? 8 : 0);
    // A table with fields never has slots shorter than a free slot's link.
    if (!Fields->Items.empty() && len < kMinRecordLength) len = kMinRecordLength;
    RecordLength = static_cast<uint32_t>(std::min<int64_t>(len, UINT32_MAX));
}

void TV8Table::ReadSizes(const TDBFile& file) {
    // Page 0 means the table has no such object, and its size stays 0.
    if (DataPage != 0) DataSize = TObjectStream(file, DataPage).Length();
    if (BlobPage != 0) BlobSize = TObjectStream(file, BlobPage).Length();
    if (IndexPage != 0) IndexSize = TObjectStream(file, IndexPage).Length();
}

} // namespace morvane
