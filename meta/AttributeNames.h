#pragma once
// Names of the attributes (and of every other named part) that a
// configuration object's file defines. A part stands in the file as
//     {k,{1,0,GUID},"Name",...}   (8.3.8 and later)
//     {k,{0,0,GUID},"Name",...}   (older versions)
// the same shape that carries the object's own name: the GUID group is the
// first nested group of the part's group, the quoted name its third item.
// The database's list of table names ties each field number _FldN to such
// a GUID ({GUID,"Fld",N}).
#include <array>
#include <cstdint>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

namespace morvane {

class TMetaStringTree;
class THashedStringList;

// True for 8-4-4-4-12 hexadecimal digits joined by hyphens, either case.
bool IsGuidText(std::string_view s);

// A set of GUIDs held as 128-bit numbers: a large configuration has millions
// of candidate parts, each looked up once.
class TGuidSet {
public:
    // Texts that are not GUIDs are ignored.
    void Insert(std::string_view guid);
    bool Contains(std::string_view guid) const;
    bool Empty() const { return size_ == 0; }
    std::size_t Size() const { return size_; }

private:
    using TKey = std::pair<uint64_t, uint64_t>;
    // Open addressing over a power-of-two table at most half full: a lookup
    // is one probe of a few adjacent keys, not a walk to a node of its own.
    // The all-zero GUID marks an empty slot and is kept aside.
    std::size_t SlotOf(const TKey& k) const {
        return std::size_t((k.first * 0x9E3779B97F4A7C15ull ^ k.second) * 0xC2B2AE3D27D4EB4Full >> shift_);
    }
    void Grow();
    static constexpr uint32_t kFilterBits = 1u << 20; // 128 KB
    std::vector<TKey> slots_;
    unsigned shift_ = 64;
    std::size_t size_ = 0;
    bool hasZero_ = false;
    std::vector<uint64_t> filter_ = std::vector<uint64_t>(kFilterBits / 64);
};

// Where the names of a configuration's parts go: only the wanted GUIDs are
// kept (the database's list of names says which parts are fields).
struct TAttributeCollector {
    const TGuidSet* Wanted = nullptr;
    THashedStringList* Out = nullptr;
};

// Adds GUID=Name (GUID in upper case) for every wanted part the file's text
// defines. The text is scanned as it stands (TMetaStringTree::Source): a
// walk over millions of tree nodes would cost more than the parse.
void CollectAttributeNames(const TMetaStringTree& file, const TAttributeCollector& collector);
void CollectAttributeNames(std::string_view text, const TAttributeCollector& collector);

// The same as GUID (upper case), name pairs: what the workers that parse
// object files ahead gather, so that the scan runs beside the parsing.
using TAttributePairs = std::vector<std::pair<std::string, std::string>>;
TAttributePairs AttributePairs(std::string_view text, const TGuidSet& wanted);
// The pair of the part whose GUID group opens at text[p] (a "{"), added to
// out when it is wanted: the step AttributePairs takes at every brace, for a
// reader that passes the braces anyway. The text may be the stored UTF-8:
// the name comes out as ConfigTextFromUtf8 gives it.
void AttributePairAt(std::string_view text, std::size_t p, const TGuidSet& wanted, TAttributePairs& out);

} // namespace morvane
