/*
 * Announces each owner of pages to a set of sinks and hands them its page lists, in a fixed order
 * that decides who counts as first claimer. WalkPages drives the order, while TWalk numbers the
 * owners and turns one object header page into an owner, its claims and an Opened call. An object
 * that cannot be read becomes a Failed call and the walk goes on with the next one; a cancellation
 * ends it.
 */
#include "PageWalk.h"

#include <vector>

#include "Bracketed.h"
#include "Cancel.h"
#include "Manager.h"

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

namespace {

class TWalk {
public:
    TWalk(const TDBFile& file, std::span<TPageSink* const> sinks) : file_(file), sinks_(sinks) {}

    // Each sink gets the same id for an owner, so figures kept by different sinks can be matched
    // by id.
    uint32_t Owner(const TPageOwner& o) {
        ++last_;
        for (TPageSink* s : sinks_) s->Owner(last_, o);
        return last_;
    }
    void Claim(uint32_t owner, TPageRole role, std::span<const uint32_t> pages) {
        // An owner with an empty list, such as a free list without pages, is still announced and
        // numbered but makes no claim.
        if (pages.empty()) return;
        for (TPageSink* s : sinks_) s->Claim(owner, role, pages);
    }
    void Pages(const TPageOwner& o, std::span<const uint32_t> pages) { Claim(Owner(o), TPageRole::Content, pages); }

    // One object: header page and allocation pages, then its content pages.
    // A stop is no failure of the object: it ends the walk.
    void Object(TPageOwner o, uint32_t headerPage) {
        ThrowIfCancelled(file_.Stop);
        try {
            // Opening comes before Owner(), so an object whose constructor throws uses up no id
            // and claims nothing.
            const TObjectStream object(file_, headerPage);
            o.Length = object.Length();
            const uint32_t id = Owner(o);
            const uint32_t header[] = {headerPage};
            Claim(id, TPageRole::Bookkeeping, header);
            Claim(id, TPageRole::Bookkeeping, object.AllocationPages());
            Claim(id, TPageRole::Content, object.Pages());
            for (TPageSink* s : sinks_) s->Opened(id, o, object);
        } catch (const EAnalysisCancelled&) {
            // Has to stand before the general handler, which would report the stop as damage and
            // carry on with the next object.
            throw;
        } catch (const std::exception& e) {
            for (TPageSink* s : sinks_) s->Failed(o, e.what());
        }
    }

private:
    const TDBFile& file_;
    std::span<TPageSink* const> sinks_;
    uint32_t last_ = 0;
};

} // namespace

TFreePages WalkPages(const TDBFile& file, const TV8TableList* tables, std::span<TPageSink* const> sinks) {
    TWalk walk(file, sinks);
    const uint32_t zero[] = {0}, one[] = {1};
    walk.Pages({TOwnerKind::FileHeader}, zero);
    walk.Pages({TOwnerKind::FreeObject}, one);
    // Free pages are claimed ahead of the root and the tables, so a page that is both listed as
    // free and used by an object counts as free, and the object appears as the second owner.
    TFreePages free = ReadFreePages(file);
    walk.Pages({TOwnerKind::FreeList}, free.ListPages);
    walk.Pages({TOwnerKind::FreePages}, free.FreePages);

    walk.Object({TOwnerKind::Root}, 2);
    if (!tables) return free;
    for (std::size_t i = 0; i < tables->Count(); ++i) {
        const TV8Table& t = (*tables)[i];
        TPageOwner o{TOwnerKind::Table, TObjectKind::None, int(i),
                     t.Name.empty() ? Bracketed(t.DescriptionPage) : t.Name};
        // One owner record serves the table's objects in turn with only its kind changed. Object()
        // takes it by value, so the length set for one object does not leak into the next.
        auto object = [&](TObjectKind kind, uint32_t headerPage) {
            if (headerPage == 0) return; // the table has no such object
            o.Object = kind;
            walk.Object(o, headerPage);
        };
        if (file.Layout == TDBLayout::Legacy) object(TObjectKind::Description, t.DescriptionPage);
        object(TObjectKind::Data, t.DataPage);
        object(TObjectKind::Blob, t.BlobPage);
        object(TObjectKind::Index, t.IndexPage);
    }
    return free;
}

} // namespace morvane
