#pragma once
// A table's description read in place: its name, field definitions and the
// room each takes in a record, its files and its record lock.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parser/BraceView.h"

namespace morvane {

class TValueItems;

enum class TV8FieldType : uint8_t { Unknown, B, L, N, NC, NVC, RV, NT, I, D, DT, C, VC, VB };

TV8FieldType FieldTypeFromCode(std::string_view code);
const char* FieldTypeCode(TV8FieldType t);

class TV8FieldDef {
public:
    TV8FieldDef() = default;
    // One field group's text: name, type code, nullable, length, precision, CS/CI.
    explicit TV8FieldDef(std::string_view text);
    // The same from the text's items; other than six items make an empty field.
    explicit TV8FieldDef(const TValueItems& items);

    // The numbers first, the flags together: no padding between them (a large
    // configuration has hundreds of thousands of fields).
    std::string Name;
    int32_t Length = 0;
    int32_t Precision = 0;
    int32_t Offset = 0;
    int32_t Size = 0;
    TV8FieldType FieldType = TV8FieldType::Unknown;
    bool Nullable = false;
    bool CaseSensitive = false;

    int32_t ComputeSize() const;
};

class TV8FieldDefList {
public:
    TV8FieldDefList() = default;
    // One field per nested group of fields, the "Fields" group of a table's
    // group; none without it.
    explicit TV8FieldDefList(const TBraceNode* fields);

    // In place, one block per table (a large configuration has hundreds of
    // thousands of fields); built once, never changed, so pointers to them hold.
    std::vector<TV8FieldDef> Items;
    std::size_t Count() const { return Items.size(); }
    TV8FieldDef* FieldByName(std::string_view name) const;
};

// The description of a table: {"name",...,{"Fields",{field},...},...,
// {"Files",data,blob,index},{"Recordlock","0"|"1"}} and more groups, the
// platform leaving off the last closing brace. Of its groups the first whose
// text begins with "Fields", "Files" and "Recordlock" count. The parts are read
// as asked, in the order of the methods, each throwing on a damaged part as
// the tree's readers did (so a table keeps what it read before).
class TDescriptionView {
public:
    // text is the description with the closing brace behind it; it must
    // outlive the view. Throws EParserError on bad braces.
    explicit TDescriptionView(std::string_view text);
    TDescriptionView(const TDescriptionView&) = delete;
    TDescriptionView& operator=(const TDescriptionView&) = delete;

    // The table group's first item, dequoted.
    std::string Name() const;
    TV8FieldDefList Fields() const { return TV8FieldDefList(fields_ ? &*fields_ : nullptr); }
    // The object pages of "Files", when it has its four items; each number
    // is stored as it is read, so a bad one leaves those before it set.
    void ReadFiles(uint32_t& data, uint32_t& blob, uint32_t& index) const;
    // "Recordlock" with its two items, the second "1".
    bool Recordlock() const;

private:
    TBraceView view_;
    TBraceNode table_;
    std::optional<TBraceNode> fields_, files_, lock_;
};

// Decimal text to a 32-bit integer as the description's numbers are read;
// throws std::invalid_argument with the text quoted when it is not one.
int64_t StrToInt(std::string_view text);

} // namespace morvane
