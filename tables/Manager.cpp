#include "Manager.h"

#include <cstring>

#include "DBException.h"

namespace morvane {

TV8TableList::TV8TableList(const TDBFile& file, const TRootReader& root, bool analyseDeleted,
                           const TTableInfoArray& pages, const TProgressEvent& progress, const TTableLogEvent& log) {
    Items.reserve(pages.size());
    const int32_t last = static_cast<int32_t>(pages.size()) - 1;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        auto t = std::make_unique<TV8Table>(file, root, analyseDeleted, pages[i], log);
        if (progress) progress(t->Name, static_cast<int32_t>(i), last);
        Items.push_back(std::move(t));
    }
}

TV8Table* TV8TableList::TableByName(std::string_view name) const {
    for (const auto& t : Items)
        if (SameTextAscii(t->Name, name)) return t.get();
    return nullptr;
}

T1CDManager::T1CDManager(const std::string& fileName, TTableLogEvent onLog, TProgressEvent onProgress)
    : T1CDManager(OpenFileSource(fileName), fileName, std::move(onLog), std::move(onProgress)) {}

T1CDManager::T1CDManager(std::shared_ptr<TByteSource> source, std::string fileName, TTableLogEvent onLog,
                         TProgressEvent onProgress)
    : FileName(std::move(fileName)), OnLog(std::move(onLog)), OnProgress(std::move(onProgress)),
      file_(std::make_unique<TDBFile>(std::move(source))) {}

bool T1CDManager::Open() {
    header_ = std::make_unique<TDBFileHeader>(*file_);
    if (!header_->ReadHeader()) return false;
    const uint64_t at = SeekPage(*file_, 2, kMsgBadOffset);
    uint8_t sig[8];
    const std::size_t need = file_->Layout == TDBLayout::V838 ? 2 : 8;
    if (file_->ReadAt(at, std::span<uint8_t>(sig, need)) != need) throw EDB8Exception(kMsgShortRead);
    if (file_->Layout == TDBLayout::V838 ? (sig[0] != 0x1C || sig[1] != 0xFD) : std::memcmp(sig, "1CDBOBV8", 8) != 0)
        throw EDB8Exception(kMsgBadSignature);
    root_ = OpenRoot(*file_);
    TTableLogEvent relay = [this](const std::string& text, const TV8Table& table) {
        if (OnLog) OnLog(text, table);
    };
    tables_ = TV8TableList(*file_, *root_, AnalyseDeleted, root_->TablePages(), OnProgress, relay);
    return true;
}

} // namespace morvane
