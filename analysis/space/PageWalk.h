#pragma once
// The one walk over who owns the pages of a database file. Everything that
// asks "whose page is this" (the page accounting, the free-space figures, the
// page map) listens to this walk instead of reading page 1 and the objects'
// page lists on its own.
//
// Owners in walk order (a page claimed twice belongs to the first claimer):
//   page 0                the file header
//   page 1                the free-page object
//   page 1's list pages   free-page bookkeeping
//   the pages they list   free pages
//   page 2 and its pages  the root object (header, allocation or map pages,
//                         content)
//   per table, in root order: its description object (older layout only:
//                         in 8.3.8 the description is a chain inside the
//                         root), its record data, blob and index objects,
//                         each as header page + allocation/map pages
//                         (bookkeeping) and content pages
//
// Nothing is kept: one object's page list at a time is read, handed to the
// listeners and dropped, so the walk itself costs no memory per page.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "lowlevel/ObjectStream.h"
#include "lowlevel/FreePages.h"

namespace morvane {

class TV8Table;
class TV8TableList;

enum class TOwnerKind : uint8_t { FileHeader, FreeObject, FreeList, FreePages, Root, Table };
enum class TObjectKind : uint8_t { None, Description, Data, Blob, Index };
enum class TPageRole : uint8_t {
    Bookkeeping, // an object's header page and its allocation (older) or map (8.3.8) pages
    Content,     // pages that hold the object's bytes
};

// "описание", "данные", "блобы", "индексы"; empty for None.
const char* ObjectKindWord(TObjectKind kind);

struct TPageOwner {
    TOwnerKind Kind = TOwnerKind::FileHeader;
    TObjectKind Object = TObjectKind::None;
    int Table = -1;          // index in the table list
    std::string TableName{}; // as the table names itself (the description page in brackets when it has no name)
    uint64_t Length = 0;     // the object's length (root and table objects)

    // Name in messages: "заголовок файла", "таблица NAME (данные)", ...
    std::string Name() const;
};

class TPageSink {
public:
    virtual ~TPageSink() = default;
    // A new owner; ids count from 1 in walk order.
    virtual void Owner(uint32_t /*id*/, const TPageOwner& /*owner*/) {}
    // Pages the owner claims, as stored (a damaged number may lie outside the file).
    virtual void Claim(uint32_t owner, TPageRole role, std::span<const uint32_t> pages) = 0;
    // An object was opened; valid during the call only. Called after its claims.
    virtual void Opened(uint32_t /*owner*/, const TPageOwner& /*info*/, const TObjectStream& /*object*/) {}
    // An object that could not be read; none of its pages were claimed.
    virtual void Failed(const TPageOwner& /*owner*/, const std::string& /*message*/) {}
};

// Reads page 1 (its findings are in the result's Problems), then walks every
// owner and tells each sink in turn. tables may be none (a damaged root):
// then only the fixed pages, the free pages and what of the root can be read
// are claimed. Never throws for damage.
TFreePages WalkPages(const TDBFile& file, const TV8TableList* tables, std::span<TPageSink* const> sinks);

} // namespace morvane

namespace morvane {

// The same walk in steps, for a caller that gets the tables one at a time in
// root order while the others are still being built: Begin claims the fixed
// pages, the free pages and the root; Table each table in turn. The sinks see
// exactly what WalkPages shows them. Never throws for damage.
class TPageWalker {
public:
    TPageWalker(const TDBFile& file, std::span<TPageSink* const> sinks);
    void Begin();
    void Table(std::size_t index, const TV8Table& table);
    // Page 1 as Begin read it.
    TFreePages& Free() { return free_; }

private:
    uint32_t Owner(const TPageOwner& o);
    void Claim(uint32_t owner, TPageRole role, std::span<const uint32_t> pages);
    void Pages(const TPageOwner& o, std::span<const uint32_t> pages);
    void Object(TPageOwner o, uint32_t headerPage);

    const TDBFile& file_;
    std::vector<TPageSink*> sinks_;
    uint32_t last_ = 0;
    TFreePages free_;
};

} // namespace morvane
