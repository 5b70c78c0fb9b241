// Emits the planned pages: header page, free-page object, root object, then
// every table's objects, each as header page, allocation or map pages and
// data pages.
#include "testdb/DbWriter.h"

#include "testdb/ObjectStreams.h"
#include "testdb/PageBytes.h"
#include "testdb/PageSink.h"
#include "testdb/Planner.h"
#include "testdb/WriterUtf16.h"

#include <algorithm>
#include <cstring>

namespace morvane::fixtures {
namespace detail {
namespace {

// The three version words of an object header. Ordinary objects carry 1, 1, 1; Object() replaces
// them with zeros when the object is empty.
struct Versions {
    uint32_t v1 = 1, v2 = 1, v3 = 1;
};

// Walks a finished plan and writes each page to the sink. All pages are built in the single buffer
// `page_`, so a page must be written before the next Clear(). No page number is chosen here; they
// all come from the plan.
class Emitter {
public:
    Emitter(const DbPlan& plan, PageSink& sink) : plan_(plan), sink_(sink), P_(plan.layout.pageSize), page_(P_) {}

    // Finish() must come last, since the sink may still hold batched pages and sets the final file
    // length there.
    void Run() {
        HeaderPage();
        FreePageObject();
        FreeListPages();
        // The root's first version word grows with the number of tables: 3 tables give 4.
        Object(plan_.layout.root, *BytesStream(plan_.rootContent), {uint32_t(plan_.db->tables.size()) + 1, 1, 1});
        for (std::size_t i = 0; i < plan_.tables.size(); ++i) Table(plan_.tables[i], plan_.layout.tables[i]);
        sink_.Finish();
    }

private:
    bool Older() const { return plan_.layout.layout == Layout::Older; }

    // Hands out the shared buffer zeroed, so bytes a caller does not set are written as zeros. The
    // returned span is invalidated in content by the next call.
    std::span<uint8_t> Clear() {
        std::memset(page_.data(), 0, page_.size());
        return page_;
    }

    // Page 0: "1CDBMSV8", version bytes, page count, the word 1, and (newer
    // layout) the page size.
    void HeaderPage() {
        auto p = Clear();
        std::memcpy(p.data(), "1CDBMSV8", 8);
        std::copy(plan_.version.begin(), plan_.version.end(), p.begin() + 8);
        Put32(p.data() + 12, plan_.layout.pageCount);
        Put32(p.data() + 16, 1);
        // In the older layout these bytes stay zero.
        if (!Older()) Put32(p.data() + 20, P_);
        sink_.Write(0, p);
    }

    // Page 1. Older: "1CDBOBV8", count at 8, version at 12, list pages from
    // 24. Newer: 1C FF, count at 4, version at 8, list pages from 12.
    void FreePageObject() {
        auto p = Clear();
        // Counts the real free pages only; stale entries written by FreeListPages() are left out.
        const auto count = uint32_t(plan_.layout.freePages.size());
        const std::size_t listAt = Older() ? 24 : 12;
        if (Older()) {
            std::memcpy(p.data(), "1CDBOBV8", 8);
            Put32(p.data() + 8, count);
            Put32(p.data() + 12, 1);
        } else {
            p[0] = 0x1C;
            p[1] = 0xFF;
            Put32(p.data() + 4, count);
            Put32(p.data() + 8, 1);
        }
        // The list has to fit in the rest of page 1: with 4096-byte pages that is (4096 - 12) / 4
        // = 1021 entries in the newer layout and 1018 in the older.
        for (std::size_t i = 0; i < plan_.layout.freeListPages.size(); ++i)
            Put32(p.data() + listAt + 4 * i, plan_.layout.freeListPages[i]);
        sink_.Write(1, p);
    }

    // Each list page holds its share of free-page numbers from byte 0; the
    // last one may carry stale numbers after the valid entries.
    void FreeListPages() {
        const auto& L = plan_.layout;
        const uint32_t per = P_ / 4;
        // Runs on across the list pages. With 4096-byte pages each holds 1024 numbers, so 1500
        // free pages fill one page and put 476 on the next.
        std::size_t next = 0;
        for (std::size_t i = 0; i < L.freeListPages.size(); ++i) {
            auto p = Clear();
            uint32_t k = 0;
            for (; k < per && next < L.freePages.size(); ++k) Put32(p.data() + std::size_t{4} * k, L.freePages[next++]);
            if (i + 1 == L.freeListPages.size())
                for (uint32_t s = 0; s < plan_.db->freePages.staleEntries && k < per; ++s, ++k)
                    Put32(p.data() + std::size_t{4} * k, 3 + s % std::max<uint32_t>(1, L.pageCount - 3));
            sink_.Write(L.freeListPages[i], p);
        }
    }

    // Objects go out as data, blob, index, description, each only if the plan has it. Each stream
    // is a temporary that lives until its Object() call returns.
    void Table(const TablePlan& t, const TablePlacement& w) {
        switch (t.dataKind) {
        case DataKind::Absent: break;
        case DataKind::Bulk: Object(w.data, *BulkDataStream(t, P_)); break;
        // Empty, raw and explicit records all have their bytes built in memory; bulk data is
        // generated page by page instead.
        default: Object(w.data, *BytesStream(ExplicitData(t, w))); break;
        }
        if (t.hasBlob) {
            if (t.bulkBlobField)
                Object(w.blob, *BulkBlobStream(t, w, P_));
            else
                Object(w.blob, *BytesStream(ExplicitBlob(t, w)));
        }
        if (t.hasIndex) Object(w.index, *IndexStream(t, w, plan_.layout.layout));
        // Only the older layout gets a description object of its own, in UTF-16LE.
        if (Older()) Object(w.description, *BytesStream(Utf16LeBytes(Utf8ToUtf16(w.descriptionText))));
    }

    // Writes one object: its header page, then its allocation or map pages, then the data pages
    // filled from `content` in ascending order.
    void Object(const ObjectPlacement& o, ObjectStream& content, Versions v = {}) {
        if (o.length == 0) v = {0, 0, 0};
        auto h = Clear();
        // The older header always lists allocation pages. The newer one lists the data pages
        // directly, or the map pages when the plan has any; the word at byte 2 tells which.
        const auto& list = Older() || !o.tablePages.empty() ? o.tablePages : o.dataPages;
        if (Older()) {
            std::memcpy(h.data(), "1CDBOBV8", 8);
            Put32(h.data() + 8, uint32_t(o.length));
            Put32(h.data() + 12, v.v1);
            Put32(h.data() + 16, v.v2);
            Put32(h.data() + 20, v.v3);
        } else {
            h[0] = 0x1C;
            h[1] = 0xFD;
            Put16(h.data() + 2, o.tablePages.empty() ? 0 : 1);
            Put32(h.data() + 4, v.v1);
            Put32(h.data() + 8, v.v2);
            Put32(h.data() + 12, 0);
            Put64(h.data() + 16, o.length);
        }
        // Both layouts start this list at byte 24.
        for (std::size_t i = 0; i < list.size(); ++i) Put32(h.data() + 24 + 4 * i, list[i]);
        sink_.Write(o.headerPage, h);

        // Allocation pages (older: count + entries) or map pages (newer: entries only).
        const std::size_t per = Older() ? kOlderAllocEntries : NewerMapEntries(P_);
        for (std::size_t i = 0; i < o.tablePages.size(); ++i) {
            auto p = Clear();
            const std::size_t first = i * per;
            // The last page takes what remains: 2500 data pages at 1000 per page split into 1000,
            // 1000 and 500. The plan must not hold more table pages than needed, since `first`
            // past the end would wrap the subtraction.
            const std::size_t n = std::min(per, o.dataPages.size() - first);
            uint8_t* at = p.data();
            if (Older()) {
                Put32(at, uint32_t(n));
                at += 4;
            }
            std::memcpy(at, o.dataPages.data() + first, 4 * n);
            sink_.Write(o.tablePages[i], p);
        }

        for (std::size_t k = 0; k < o.dataPages.size(); ++k) {
            auto p = Clear();
            content.Fill(k, p);
            const uint64_t end = uint64_t(k) * P_ + P_;
            // Fill() works on whole pages, so anything past the object's end is cleared. For
            // length 5000 and 4096-byte pages, page 1 keeps 904 bytes and 3192 are zeroed.
            if (end > o.length) std::memset(p.data() + (o.length - uint64_t(k) * P_), 0, end - o.length);
            sink_.Write(o.dataPages[k], p);
        }
    }

    const DbPlan& plan_;
    PageSink& sink_;
    // Must stay declared before `page_`, whose size is initialized from it.
    uint32_t P_;
    Bytes page_;
};

} // namespace
} // namespace detail

// Gives the placement without writing a page, for callers that need page numbers alone.
DbPlacement PlanDatabase(const DbLayout& db) { return detail::MakePlan(db).layout; }

// `layout` may be null. It is filled only after all pages are written, so an exception leaves it
// untouched.
Bytes BuildImage(const DbLayout& db, DbPlacement* layout) {
    const detail::DbPlan plan = detail::MakePlan(db);
    detail::MemorySink sink(plan.layout.pageSize, plan.layout.pageCount);
    detail::Emitter(plan, sink).Run();
    if (layout) *layout = plan.layout;
    return sink.Take();
}

void WriteDatabase(const std::string& path, const DbLayout& db, DbPlacement* layout) {
    // The plan is made before the sink opens the file, so a description that fails planning does
    // not truncate an existing file.
    const detail::DbPlan plan = detail::MakePlan(db);
    detail::FileSink sink(path, plan.layout.pageSize, plan.layout.pageCount);
    detail::Emitter(plan, sink).Run();
    if (layout) *layout = plan.layout;
}

} // namespace morvane::fixtures
