#pragma once
// One database table: its description, field list, record layout and the
// size figures of its three objects (record data, blobs, index).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tables/FieldDef.h"
#include "tables/FieldFigures.h"

namespace morvane {

class TDBFile;
class TRootReader;
class TV8Table;

using TTableLogEvent = std::function<void(const std::string& text, const TV8Table& table)>;
using TProgressEvent = std::function<void(const std::string& text, int32_t position, int32_t maximum)>;

// A free slot holds its state byte and a 4-byte link to the next free slot,
// so the platform never makes a record slot shorter than this.
inline constexpr uint32_t kMinRecordLength = 5;

// Records with the largest blob totals kept per table by default.
inline constexpr uint32_t kDefaultTopRecords = 20;

class TV8Table {
public:
    // Never throws: every failure is logged as "Ошибка создания таблицы [d] : ..."
    // and the table keeps what it had read.
    // With the deleted-record scan the same pass gathers the per-field
    // figures and the topRecords records with the largest blob totals.
    TV8Table(const TDBFile& file, const TRootReader& root, bool analyseDeleted, uint32_t descriptionPage,
             TTableLogEvent onLog, uint32_t topRecords = kDefaultTopRecords);
    // The deleted-record scan of a table built without it, for a list that
    // reads every description before it scans: the same figures, messages
    // and errors as a table built with the scan at once. Does nothing when
    // the description did not read through (or the scan already ran); never
    // throws. Only the scan's figures, Figures and Error change here, so the
    // description's parts may be read meanwhile on another thread.
    void RunDeletedScan(const TDBFile& file, uint32_t topRecords = kDefaultTopRecords);

    std::string Name;
    // The description's length; its text is read again from the root when
    // wanted (TRootReader::ReadDescription), a table keeps what it made of it.
    uint64_t DescriptionLength = 0;
    std::unique_ptr<TV8FieldDefList> Fields; // none when the description failed
    uint32_t DescriptionPage = 0;
    uint32_t DataPage = 0;
    uint32_t BlobPage = 0;
    uint32_t IndexPage = 0;
    bool Recordlock = false;
    uint32_t RecordLength = 0;

    uint64_t DataSize = 0;
    uint64_t BlobSize = 0;
    uint64_t IndexSize = 0;
    uint64_t RecordCount = 0;
    uint64_t DeletedCount = 0;
    uint64_t DeletedSize = 0;
    // The free-slot chain as the scan walked it (see TDeletedScan).
    bool FreeChainWalked = false;
    uint64_t FreeChainSlots = 0;
    std::string FreeChainError;
    // Per-field figures and largest records, from the deleted-record scan;
    // none without it (or without fields).
    std::unique_ptr<TFieldFigures> Figures;

    // First message logged that begins "Ошибка создания таблицы [", or empty.
    std::string Error;

    std::size_t FieldCount() const { return Fields ? Fields->Count() : 0; }
    // Logs through the event given at construction (during the building only).
    void Log(const std::string& text) const;

private:
    void Describe(const TDBFile& file, const TRootReader& root);
    void Scan(const TDBFile& file, uint32_t topRecords);
    // Runs a step, turning what it throws into the table's error.
    template <class F>
    void Guarded(F&& step);
    void PlaceFields();
    void ReadSizes(const TDBFile& file);
    TTableLogEvent onLog_;
    bool described_ = false; // the description read through: the scan may follow
};

} // namespace morvane
