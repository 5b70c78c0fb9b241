#pragma once
// Field definitions of a table description and the room each takes in a record.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

class TTextTreeNode;
class TMetaStringTree;

enum class TV8FieldType : uint8_t { Unknown, B, L, N, NC, NVC, RV, NT, I, D, DT, C, VC, VB };

TV8FieldType FieldTypeFromCode(std::string_view code);
const char* FieldTypeCode(TV8FieldType t);

class TV8FieldDef {
public:
    TV8FieldDef() = default;
    // One field group's text: name, type code, nullable, length, precision, CS/CI.
    explicit TV8FieldDef(std::string_view text);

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
    // Builds one field per nested group of the table group's "Fields" group.
    explicit TV8FieldDefList(const TMetaStringTree& tree);

    // In place, one block per table (a large configuration has hundreds of
    // thousands of fields); built once, never changed, so pointers to them hold.
    std::vector<TV8FieldDef> Items;
    std::size_t Count() const { return Items.size(); }
    TV8FieldDef* FieldByName(std::string_view name) const;
};

// Decimal text to a 32-bit integer as the description's numbers are read;
// throws std::invalid_argument with the text quoted when it is not one.
int64_t StrToInt(std::string_view text);

} // namespace morvane
