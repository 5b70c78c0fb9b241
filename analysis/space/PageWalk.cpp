/*
 * Visits the file's structures in a set order and reports each owner and its pages to every sink,
 * so several analyses share one reading. Begin covers the header, free pages and root object, then
 * Table goes through the objects of each table. An object that cannot be read is reported as
 * failed and the walk goes on, while a cancellation ends it.
 */
#include "analysis/space/PageWalk.h"

#include <vector>

#include "lowlevel/Bracketed.h"
#include "lowlevel/Cancel.h"
#include "tables/Manager.h"

namespace morvane {

const char* ObjectKindWord(TObjectKind kind) {
    switch (kind) {
    case TObjectKind::Description: return "описание";
    case TObjectKind::Data: return "данные";
    case TObjectKind::Blob: return "блобы";
    case TObjectKind::Index: return "индексы";
    case TObjectKind::None: break;
    }
    return "";
}

std::string TPageOwner::Name() const {
    switch (Kind) {
    case TOwnerKind::FileHeader: return "заголовок файла";
    case TOwnerKind::FreeObject: return "страница свободных страниц";
    case TOwnerKind::FreeList: return "список свободных страниц";
    case TOwnerKind::FreePages: return "свободные страницы";
    case TOwnerKind::Root: return "корневой объект";
    case TOwnerKind::Table: break;
    }
    return "таблица " + TableName + " (" + ObjectKindWord(Object) + ")";
}

TPageWalker::TPageWalker(const TDBFile& file, std::span<TPageSink* const> sinks)
    : file_(file), sinks_(sinks.begin(), sinks.end()) {}

// All sinks get the same id, and get it before any claim that uses it.
uint32_t TPageWalker::Owner(const TPageOwner& o) {
    ++last_;
    for (TPageSink* s : sinks_) s->Owner(last_, o);
    return last_;
}

void TPageWalker::Claim(uint32_t owner, TPageRole role, std::span<const uint32_t> pages) {
    if (pages.empty()) return;
    for (TPageSink* s : sinks_) s->Claim(owner, role, pages);
}

void TPageWalker::Pages(const TPageOwner& o, std::span<const uint32_t> pages) {
    Claim(Owner(o), TPageRole::Content, pages);
}

// One object: header page and allocation pages, then its content pages.
// A stop is no failure of the object: it ends the walk.
void TPageWalker::Object(TPageOwner o, uint32_t headerPage) {
    ThrowIfCancelled(file_.Stop);
    try {
        // Opening comes before Owner, so an object that fails to open uses up no id and claims no
        // pages. The owner is a copy, so the length set here does not leak into the table's next
        // object.
        const TObjectStream object(file_, headerPage);
        o.Length = object.Length();
        const uint32_t id = Owner(o);
        const uint32_t header[] = {headerPage};
        Claim(id, TPageRole::Bookkeeping, header);
        Claim(id, TPageRole::Bookkeeping, object.AllocationPages());
        Claim(id, TPageRole::Content, object.Pages());
        for (TPageSink* s : sinks_) s->Opened(id, o, object);
    } catch (const EAnalysisCancelled&) {
        // Handlers are tried in order, so this one must stay above the general one, which would
        // report a stop as a failed object and carry on.
        throw;
    } catch (const std::exception& e) {
        for (TPageSink* s : sinks_) s->Failed(o, e.what());
    }
}

void TPageWalker::Begin() {
    const uint32_t zero[] = {0}, one[] = {1};
    Pages({TOwnerKind::FileHeader}, zero);
    Pages({TOwnerKind::FreeObject}, one);
    // Not guarded like an object: an exception here leaves Begin, with pages 0 and 1 already
    // reported.
    free_ = ReadFreePages(file_);
    Pages({TOwnerKind::FreeList}, free_.ListPages);
    Pages({TOwnerKind::FreePages}, free_.FreePages);
    Object({TOwnerKind::Root}, 2);
}

void TPageWalker::Table(std::size_t i, const TV8Table& t) {
    TPageOwner o{TOwnerKind::Table, TObjectKind::None, int(i), t.Name.empty() ? Bracketed(t.DescriptionPage) : t.Name};
    auto object = [&](TObjectKind kind, uint32_t headerPage) {
        // Page 0 is the file header, so it can stand for "no object".
        if (headerPage == 0) return; // the table has no such object
        o.Object = kind;
        Object(o, headerPage);
    };
    if (file_.Layout == TDBLayout::Legacy) object(TObjectKind::Description, t.DescriptionPage);
    object(TObjectKind::Data, t.DataPage);
    object(TObjectKind::Blob, t.BlobPage);
    object(TObjectKind::Index, t.IndexPage);
}

TFreePages WalkPages(const TDBFile& file, const TV8TableList* tables, std::span<TPageSink* const> sinks) {
    TPageWalker walk(file, sinks);
    walk.Begin();
    if (tables)
        for (std::size_t i = 0; i < tables->Count(); ++i) walk.Table(i, (*tables)[i]);
    // The walker is about to go away, so its free lists are moved out and not copied.
    return std::move(walk.Free());
}

} // namespace morvane
