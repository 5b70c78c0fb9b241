// Configuration loading and the DBNames map of an analysis run. Every failure
// here is absorbed: the run goes on, and tables are then shown without names.
#include "analysis/ConfigLoader.h"

#include <algorithm>
#include <future>
#include <system_error>
#include <utility>

#include "lowlevel/OutOfMemory.h"

#include "analysis/Analysis.h"
#include "lowlevel/Cancel.h"
#include "tablerows/ConfigRows.h"
#include "meta/ConfigText.h"
#include "meta/DBNames.h"
#include "analysis/fields/FieldNames.h"
#include "meta/FieldNumbers.h"
#include "storage/Inflate.h"
#include "meta/MetaInfoMngr.h"
#include "parser/MetaParser.h"
#include "storage/StorageReader.h"
#include "tablerows/TableStorageReader.h"
#include "lowlevel/Utf8.h"

namespace morvane {

namespace {

// Drops n code points from the front of UTF-8 text.
void EraseFront(std::string& s, std::size_t n) { s.erase(0, Utf8Skip(s, 0, n)); }

void EraseBack(std::string& s) { s.erase(Utf8LastCharStart(s)); }

} // namespace

std::string ParseRootFile(std::span<const uint8_t> bytes) {
    std::string text = ConfigTextFromUtf8(bytes);
    EraseFront(text, 2); // the byte-order mark (one character) and the opening brace
    EraseBack(text);     // the closing brace
    std::vector<std::string> items;
    try {
        items = SplitValueList(text);
    } catch (const EParserError&) {
        // A later item that does not split (a base64 text starting with "+")
        // must not cost the main file's name: split only the first two items.
        std::size_t comma = text.find(',');
        if (comma != std::string::npos) comma = text.find(',', comma + 1);
        if (comma == std::string::npos) throw;
        items = SplitValueList(std::string_view(text).substr(0, comma));
    }
    return items.size() >= 2 ? items[1] : std::string();
}

namespace {
// The DBNames row of the parameters table as stored; none when there is no
// such row.
std::optional<std::vector<uint8_t>> DBNamesStored(T1CDManager& manager) {
    TV8Table* table = manager.Tables().TableByName("params");
    if (!table) return std::nullopt;
    TConfigTable rows(manager.File(), *table);
    if (!rows.Usable() || table->DataPage == 0) return std::nullopt;
    auto i = rows.FindFirst("DBNames", true);
    if (!i || rows.Rows()[*i].Blob.Length == 0) return std::nullopt;
    return TConfigBlobs(manager.File(), *table).ReadFileBytes(rows, *i, true);
}

// The row's bytes unpacked, or as they are when they are not packed.
std::vector<uint8_t> DBNamesText(const std::vector<uint8_t>& stored) {
    try {
        return InflateRaw(stored);
    } catch (const EZDecompressionError&) {
        return stored; // stored without compression
    }
}

// The DBNames row of the parameters table, unpacked (or as stored when it is
// not packed); none when there is no such row.
std::optional<std::vector<uint8_t>> DBNamesBytes(T1CDManager& manager) {
    auto stored = DBNamesStored(manager);
    if (!stored) return std::nullopt;
    return DBNamesText(*stored);
}
} // namespace

void TAnalysis::LoadConfiguration() {
    metaManager_.reset();
    config_ = {};
    // The fields the list of names numbers: the catalogue keeps the names of
    // these parts only.
    fieldNumbers_.clear();
    dbNames_.reset();
    dbNamesRead_ = false;
    const auto readFieldNumbers = [this] {
        try {
            dbNames_ = DBNamesStored(*manager_);
            dbNamesRead_ = true;
            if (dbNames_) {
                const std::vector<uint8_t> text = DBNamesText(*dbNames_);
                fieldNumbers_ =
                    ParseFieldNumbers(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
            }
        } catch (const std::exception&) {
            // No field names then; the tables are still named below.
        }
    };
    // DBNames is read beside the first steps below (the rows of CONFIG, the
    // main file); only the object files' readers need its field numbers.
    std::future<void> fieldNumbersRead;
    if (Threads > 1) {
        try {
            fieldNumbersRead = std::async(std::launch::async, readFieldNumbers);
        } catch (const std::system_error&) {}
    }
    if (!fieldNumbersRead.valid()) readFieldNumbers();
    // The wanted attribute names, made once the field numbers are there.
    TGuidSet wanted;
    bool wantedMade = false;
    const auto wantedNames = [&]() -> const TGuidSet* {
        if (!wantedMade) {
            if (fieldNumbersRead.valid()) fieldNumbersRead.get();
            for (const auto& [number, guid] : fieldNumbers_) wanted.Insert(guid);
            wantedMade = true;
        }
        return &wanted;
    };
    // Joined however the loading ends, before what it reads goes.
    const struct TJoin {
        std::future<void>& Work;
        ~TJoin() {
            if (Work.valid()) Work.wait();
        }
    } join{fieldNumbersRead};
    // Every failure is absorbed: the run goes on without names. Reading the
    // rows of CONFIG itself can fail too (a file cut short inside them).
    const auto load = [&] {
        const TDBFile& file = manager_->File();
        TV8Table* table = manager_->Tables().TableByName("Config");
        if (!table) return;
        if (!TConfigTable::Usable(*table) || table->DataPage == 0) return;
        if (TObjectStream(file, table->DataPage).Pages().empty()) return;
        const TConfigTable rows(file, *table);
        // The blob object, opened when the first file is read from it.
        std::optional<TConfigBlobs> blobs;
        const auto readFile = [&](std::size_t i) {
            if (!blobs) blobs.emplace(file, *table);
            return blobs->ReadFileBytes(rows, i, true);
        };

        std::unique_ptr<TMetaInfoMngr> packed, byRows;
        std::string packedMain, rowsMain;

        // Packed layout: one row "metadata" holding a whole container.
        if (auto i = rows.FindFirst("metadata", true); i && rows.Rows()[*i].Blob.Length != 0) {
            try {
                auto stored = readFile(*i);
                if (stored) {
                    std::vector<uint8_t> container = InflateRaw(*stored, kInflateLimit, Stop);
                    auto root = FindContainerFile(container, "root");
                    if (root) {
                        packedMain = ParseRootFile(*root);
                        auto main = FindContainerFile(container, packedMain);
                        if (main) {
                            TStorageReader reader(std::move(container));
                            packed = std::make_unique<TMetaInfoMngr>(ConfigTextFromUtf8(*main), reader, wantedNames(),
                                                                     Threads, Stop);
                        }
                    }
                }
            } catch (const std::exception& e) {
                ThrowIfCancelled(Stop);
                config_.Error = ErrorText(e);
                packed.reset();
            }
        }

        // Row layout: "root" names the main file; every object file is a row.
        if (auto i = rows.FindFirst("root", true); i) {
            try {
                if (rows.Rows()[*i].Blob.Length != 0) {
                    auto stored = readFile(*i);
                    if (stored) rowsMain = ParseRootFile(InflateRaw(*stored));
                }
            } catch (const std::exception& e) {
                ThrowIfCancelled(Stop);
                config_.Error = ErrorText(e);
            }
            if (!rowsMain.empty()) {
                if (auto m = rows.FindFirst(rowsMain, true); m && rows.Rows()[*m].Blob.Length != 0) {
                    try {
                        auto stored = readFile(*m);
                        if (stored) {
                            const std::string text = ConfigTextFromUtf8(InflateRaw(*stored, kInflateLimit, Stop));
                            TTableStorageReader reader(file, *table);
                            byRows = std::make_unique<TMetaInfoMngr>(text, reader, wantedNames(), Threads, Stop);
                        }
                    } catch (const std::exception& e) {
                        ThrowIfCancelled(Stop);
                        config_.Error = ErrorText(e);
                        byRows.reset();
                    }
                }
            }
        }

        // A database holding both layouts is named by the row layout when it loads.
        if (byRows) {
            metaManager_ = std::move(byRows);
            config_.Layout = "rows";
            config_.MainFile = rowsMain;
        } else if (packed) {
            metaManager_ = std::move(packed);
            config_.Layout = "packed";
            config_.MainFile = packedMain;
        }
        if (metaManager_) {
            config_.Loaded = true;
            config_.Error.clear();
            config_.ConfigGuid = metaManager_->ConfigGuid();
            config_.Objects = metaManager_->RegisteredCount();
            for (const auto& [kind, n] : metaManager_->KindCounts()) config_.Kinds.emplace_back(std::string(kind), n);
        }
    };
    try {
        load();
    } catch (const std::exception& e) {
        metaManager_.reset();
        config_ = {};
        ThrowIfCancelled(Stop);
        config_.Error = ErrorText(e);
    }
}

void TAnalysis::LoadDBNames() {
    tableNames_->Clear();
    fieldNames_->Clear();
    // The row as the configuration's loading read it, unpacked again (it is
    // megabytes unpacked, a fraction of that packed); read once more only
    // when that reading failed.
    const std::optional<std::vector<uint8_t>> stored = std::exchange(dbNames_, std::nullopt);
    const bool read = std::exchange(dbNamesRead_, false);
    if (!metaManager_) return;
    std::optional<std::vector<uint8_t>> text;
    try {
        if (!read)
            text = DBNamesBytes(*manager_);
        else if (stored)
            text = DBNamesText(*stored);
    } catch (const std::exception&) {
        return;
    }
    if (!text) return;
    const std::string_view lines(reinterpret_cast<const char*>(text->data()), text->size());
    // The tables' list and the fields' list come from the same lines, on two
    // threads when the run has them. A failure keeps the entries added
    // before it; as when the fields followed the tables, a failure of the
    // tables' list leaves the fields' empty.
    const unsigned half = std::max(1u, Threads / 2); // for each list
    auto readFields = [&] {
        try {
            ParseDBNamesFields(lines, metaManager_.get(), *fieldNames_, half);
        } catch (const std::exception&) {}
    };
    std::future<void> fields;
    if (Threads > 1) {
        try {
            fields = std::async(std::launch::async, readFields);
        } catch (const std::system_error&) {
            // No thread to be had: one list after the other.
        }
    }
    bool tablesRead = true;
    try {
        ParseDBNamesText(lines, metaManager_.get(), *tableNames_, nullptr, half);
    } catch (const std::exception&) {
        tablesRead = false;
    }
    if (fields.valid())
        fields.get();
    else if (tablesRead)
        readFields();
    if (!tablesRead) fieldNames_->Clear();
}

std::string TAnalysis::AttributeName(std::string_view fieldName) const {
    return morvane::AttributeName(fieldName, [this](uint32_t n) -> std::string {
        const auto it = fieldNumbers_.find(n);
        if (it == fieldNumbers_.end() || !metaManager_) return {};
        std::string name = metaManager_->GetAttributeName(it->second);
        // A constant's field carries the constant's own GUID.
        if (name.empty())
            if (const auto own = metaManager_->Names().Find(it->second)) name = std::string(*own);
        return name;
    });
}

} // namespace morvane
