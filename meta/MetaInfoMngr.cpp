#include "meta/MetaInfoMngr.h"

#include "lowlevel/Cancel.h"
#include "meta/MetaFile.h"
#include "meta/MetaKindList.h"
#include "meta/ObjectFilePrefetch.h"

#include <algorithm>
#include <future>

namespace morvane {

namespace {
// The catalogue's view of its source: every file it asks for first looks at
// the stop, so a stop ends the catalogue within one file.
class TStopWatchingSource final : public IConfigFileSource {
public:
    TStopWatchingSource(IConfigFileSource& inner, std::stop_token stop) : inner_(inner), stop_(std::move(stop)) {}
    std::optional<std::vector<uint8_t>> ReadFile(std::string_view name) override {
        ThrowIfCancelled(stop_);
        return inner_.ReadFile(name);
    }
    bool TakeParsed(std::string_view name, TParsedConfigFile& parsed) override {
        ThrowIfCancelled(stop_);
        return inner_.TakeParsed(name, parsed);
    }

private:
    IConfigFileSource& inner_;
    std::stop_token stop_;
};
} // namespace

TMetaInfoMngr::TMetaInfoMngr(std::string_view rootText, IConfigFileSource& source, const TGuidSet* wantedAttributes,
                             unsigned threads, const std::stop_token& stop) {
    ThrowIfCancelled(stop);
    TMetaStringTree tree;
    tree.Parse(rootText);
    const TTextTreeNode& top = NodeAt(TreeRoot(tree), {0});

    // The object files the kinds will read, in their order: read and parsed
    // ahead on worker threads (the sources allow concurrent reads).
    // The workers also build each file's object: the catalogue only
    // registers them, in its order.
    std::vector<const TMetaKindInfo*> kinds;
    std::vector<std::string> files = ObjectFilesInOrder(tree, &kinds);
    std::unique_ptr<TObjectFilePrefetch> prefetch;
    if (files.size() > 1 && threads > 1)
        prefetch = std::make_unique<TObjectFilePrefetch>(
            source, std::move(files), threads,
            wantedAttributes && !wantedAttributes->Empty() ? wantedAttributes : nullptr, stop, std::move(kinds));
    TStopWatchingSource reader(prefetch ? static_cast<IConfigFileSource&>(*prefetch) : source, stop);

    const TAttributeCollector attributes{wantedAttributes, &attributes_};
    for (const TMetaKindInfo& kind : MetaKinds()) {
        auto& list = lists_[static_cast<std::size_t>(kind.Kind)];
        list = CreateFromRoot(kind, tree, reader, wantedAttributes ? &attributes : nullptr);
        for (std::size_t i = 0; i < list->Count(); ++i) list->Items(i).RegisterNames(names_, owners_);
    }

    // The configuration object: field 2 of G/0/0/0/0/0 in its group.
    if (const TTextTreeNode* group = FindChildByGuid(top, metaguid::ConfigGroup))
        configGuid_ = NodeField(NodeAt(*group, {0, 0, 0, 0, 0}), 2);
    if (!configGuid_.empty()) {
        names_.Add(configGuid_, "Конфигурация.МодульВнешнегоСоединения");
        owners_.Add(configGuid_, "Конфигурация");
    }
    // The two lists sort side by side: the catalogue's last step, on one thread.
    auto owners = std::async(std::launch::async, [this] { owners_.Sort(); });
    names_.Sort();
    owners.get();
}

std::string TMetaInfoMngr::GetAttributeName(std::string_view guid) const { return attributes_.Value(guid); }

std::string TMetaInfoMngr::GetOwnerPath(std::string_view guid) const { return owners_.Value(guid); }

std::string TMetaInfoMngr::GetLocalName(std::string_view guid) const {
    const auto name = names_.Find(guid);
    if (!name || name->empty()) return std::string(guid);
    return std::string(*name);
}

std::vector<std::pair<std::string_view, std::size_t>> TMetaInfoMngr::KindCounts() const {
    std::vector<std::pair<std::string_view, std::size_t>> out;
    out.reserve(kMetaKindCount);
    for (const TMetaKindInfo& kind : MetaKinds()) out.emplace_back(kind.Key, List(kind.Kind).Count());
    return out;
}

} // namespace morvane
