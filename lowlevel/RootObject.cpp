#include "lowlevel/RootObject.h"

#include <algorithm>
#include <cstring>

#include "lowlevel/Bytes.h"
#include "lowlevel/ChunkChain.h"
#include "lowlevel/DBException.h"
#include "lowlevel/Utf16.h"

namespace morvane {

namespace {
// A table count the root object has no room for: damage, not a list to read.
EDB8Exception TableCountError(uint64_t count, uint64_t room) {
    return EDB8Exception("в корневом объекте указано таблиц: " + std::to_string(count) + ", а места в нём для " +
                         std::to_string(room));
}
} // namespace

TOlderRootReader::TOlderRootReader(const TDBFile& file, uint32_t version) : file_(file) {
    const uint64_t base = file_.PageOffset(2);
    uint8_t head[28];
    if (file_.ReadAt(base, std::span<uint8_t>(head, 8)) != 8) throw EDB8Exception(kMsgShortRead);
    if (std::memcmp(head, "1CDBOBV8", 8) != 0) throw EDB8Exception(kMsgBadSignature);
    file_.ReadExact(base + 8, std::span<uint8_t>(head + 8, 8));
    // Bytes 16 to 23 are not read, so that part of head stays unset and must not be used.
    file_.ReadExact(base + 24, std::span<uint8_t>(head + 24, 4));
    length_ = Le32(head + 8);
    allocPage_ = Le32(head + 24);

    // The first allocation table only; entries after the first 0 stay 0.
    const uint64_t at = SeekPage(file_, allocPage_, kMsgBadOffset);
    uint8_t cnt[4];
    file_.ReadExact(at, cnt);
    // An allocation table holds at most (page size - 4) / 4 entries, and the
    // length never needs more pages than the file holds.
    const uint64_t n = std::min<uint64_t>(Le32(cnt), (file_.PageSize - 4) / 4);
    const uint64_t needed = (length_ + file_.PageSize - 1) / file_.PageSize;
    if (needed > file_.FilePages()) throw EDB8Exception(kMsgShortRead);
    // Entries past what the length can reach are never used.
    for (uint64_t k = 0; k < std::min(n, needed); ++k) {
        uint8_t e[4];
        file_.ReadExact(at + 4 + 4 * k, e);
        const uint32_t page = Le32(e);
        // Slots from the first 0 on are filled with 0 below: if three pages are needed, a list of
        // 7, 0, 9 becomes 7, 0, 0 and the 9 is dropped.
        if (page == 0) break;
        pages_.push_back(page);
    }
    // Zero entries stand for page 0; only the ones the length can reach matter.
    if (pages_.size() < std::min(n, needed)) pages_.resize(std::min(n, needed), 0);
    // The zeros filled in above do not count as repeats, because the check skips page 0.
    RefuseRepeatedPages(2, {allocPage_}, pages_);

    const std::size_t L = version == kVersion805 ? 8 : 32;
    Seek(0);
    std::string lang(L, '\0');
    // A root object too short for the language, an empty one included, fails here with
    // kMsgBadOffset.
    Read(std::span<uint8_t>(reinterpret_cast<uint8_t*>(lang.data()), L));
    language_ = lang.substr(0, lang.find('\0'));
    uint8_t c4[4];
    Read(std::span<uint8_t>(c4, 4));
    const uint32_t c = Le32(c4);
    for (uint32_t i = 0; i < c; ++i) {
        // Tested before Read so that the error can give both numbers: with L = 32 and length 60
        // there is room for (60 - 36) / 4 = 6 tables, and a count of 10 throws at the seventh. A 0
        // entry before that ends the list without an error.
        if (position_ + 4 > length_) throw TableCountError(c, (length_ - L - 4) / 4);
        Read(std::span<uint8_t>(c4, 4));
        const uint32_t page = Le32(c4);
        if (page == 0) break;
        tablePages_.push_back(page);
    }
}

void TOlderRootReader::Seek(uint64_t offset) {
    if (offset > length_) throw EDB8Exception(kMsgBadOffset);
    const uint64_t k = offset / file_.PageSize;
    if (k >= pages_.size() && offset != length_) throw EDB8Exception(kMsgBadOffset);
    position_ = offset;
}

void TOlderRootReader::Read(std::span<uint8_t> out) {
    // Seek and Read keep position_ at or below length_, so this subtraction cannot wrap.
    if (out.size() > length_ - position_) throw EDB8Exception(kMsgBadOffset);
    ReadPagedBytes(file_, pages_, position_, out);
    position_ += out.size();
}

TTableDescription TOlderRootReader::ReadDescription(uint32_t d) const {
    // Opens the description as an object of its own, so the root's position is not touched and the
    // method can be const.
    TObjectStream obj(file_, d);
    TTableDescription desc;
    desc.Length = obj.Length();
    if (desc.Length == 0) return desc;
    // The older page list may come out shorter than the length needs; checking it here avoids
    // sizing a buffer for a damaged length.
    if (desc.Length > uint64_t(obj.Pages().size()) * file_.PageSize)
        throw EDB8Exception(std::string(kMsgShortRead) + " [0]");
    std::vector<uint8_t> bytes(desc.Length);
    obj.Seek(0);
    obj.Read(bytes);
    // An odd last byte is dropped by the division. Text may also end early at a zero unit, while
    // Length still gives the stored size.
    desc.Text = Utf16ToUtf8(bytes.data(), bytes.size() / 2);
    return desc;
}

std::vector<uint32_t> TOlderRootReader::OwnPages() const {
    std::vector<uint32_t> p{2, allocPage_};
    // pages_ may contain zeros for unused slots, and they are passed on as they are.
    p.insert(p.end(), pages_.begin(), pages_.end());
    return p;
}

TDBRootObject838::TDBRootObject838(const TDBFile& file) : object_(file, 2) {
    const std::vector<uint8_t> list = ReadChunkChain(object_, 1, UINT64_MAX);
    // 32 bytes of language and 4 of count come before the first entry.
    if (list.size() < 36) throw EDB8Exception(kMsgShortRead);
    language_.assign(reinterpret_cast<const char*>(list.data()), 32);
    language_ = language_.substr(0, language_.find('\0'));
    const uint32_t c = Le32(&list[32]);
    for (uint64_t i = 0; i < c; ++i) {
        // i is 64-bit, so this sum cannot overflow even for a count near the 32-bit limit.
        if (36 + 4 * (i + 1) > list.size()) throw TableCountError(c, (list.size() - 36) / 4);
        const uint32_t idx = Le32(&list[36 + 4 * i]);
        if (idx == 0) break;
        tablePages_.push_back(idx);
    }
}

TTableDescription TDBRootObject838::ReadDescription(uint32_t d) const {
    TTableDescription desc;
    const std::vector<uint8_t> bytes = ReadChunkChain(object_, d, UINT64_MAX);
    desc.Length = bytes.size();
    desc.Text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Text ends at the first zero byte, but Length keeps the size of the whole chain.
    desc.Text = desc.Text.substr(0, desc.Text.find('\0'));
    return desc;
}

std::vector<uint32_t> TDBRootObject838::OwnPages() const {
    std::vector<uint32_t> p{2};
    p.insert(p.end(), object_.AllocationPages().begin(), object_.AllocationPages().end());
    p.insert(p.end(), object_.Pages().begin(), object_.Pages().end());
    return p;
}

std::unique_ptr<TRootReader> OpenRoot(const TDBFile& file) {
    // Page 2 must begin as an object of the file's layout does, whatever the
    // reader finds behind it.
    const uint64_t at = SeekPage(file, 2, kMsgBadOffset);
    uint8_t sig[8];
    const std::size_t need = file.Layout == TDBLayout::V838 ? 2 : 8;
    if (file.ReadAt(at, std::span<uint8_t>(sig, need)) != need) throw EDB8Exception(kMsgShortRead);
    if (file.Layout == TDBLayout::V838 ? (sig[0] != 0x1C || sig[1] != 0xFD) : std::memcmp(sig, "1CDBOBV8", 8) != 0)
        throw EDB8Exception(kMsgBadSignature);
    if (file.Layout == TDBLayout::V838) return std::make_unique<TDBRootObject838>(file);
    return std::make_unique<TOlderRootReader>(file, file.Version);
}

} // namespace morvane
