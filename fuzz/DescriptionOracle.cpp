/*
 * Turns one description into comparable text by two routes that share a frame. Reading hands an
 * empty TParts to ReadByTree or ReadInPlace, catches a standard exception and passes whatever was
 * filled in to Render. Parts set before an error stay in the text, so the order in which a reader
 * fills them is part of the result.
 */
#include "fuzz/DescriptionOracle.h"

#include <exception>
#include <optional>
#include <vector>

#include "parser/MetaParser.h"
#include "tables/FieldDef.h"

namespace morvane::fuzz {

namespace {

// What a table holds after its description, read through or not.
struct TParts {
    std::string Name;
    // Unset until the whole list has been read: an empty list renders as "fields 0", an unset one
    // as "no fields".
    std::optional<std::vector<TV8FieldDef>> Fields;
    uint32_t Data = 0, Blob = 0, Index = 0;
    bool Recordlock = false;
    std::string Error;
};

std::string Render(const TParts& p) {
    std::string out = "name [" + p.Name + "]\n";
    if (p.Fields) {
        out += "fields " + std::to_string(p.Fields->size()) + "\n";
        for (const TV8FieldDef& f : *p.Fields)
            out += "  [" + f.Name + "] " + FieldTypeCode(f.FieldType) + " " + (f.Nullable ? "null" : "-") + " " +
                   std::to_string(f.Length) + "," + std::to_string(f.Precision) + " " + (f.CaseSensitive ? "CS" : "-") +
                   " size " + std::to_string(f.Size) + "\n";
    } else {
        out += "no fields\n";
    }
    out += "files " + std::to_string(p.Data) + "," + std::to_string(p.Blob) + "," + std::to_string(p.Index) + "\n";
    out += std::string("recordlock ") + (p.Recordlock ? "1" : "0") + "\n";
    if (!p.Error.empty()) out += "error " + p.Error + "\n";
    return out;
}

TV8FieldDef FieldByTree(std::string_view text) {
    const std::vector<std::string> items = SplitValueList(text);
    TV8FieldDef f;
    // A node without exactly six values gives a default field, not an error, so it still counts in
    // the list.
    if (items.size() != 6) return f;
    f.Name = Dequote(items[0]);
    f.FieldType = FieldTypeFromCode(items[1]);
    // Any text but "0" means nullable, while case sensitivity below needs exactly "CS".
    f.Nullable = items[2] != "0";
    f.Length = static_cast<int32_t>(StrToInt(items[3]));
    f.Precision = static_cast<int32_t>(StrToInt(items[4]));
    f.CaseSensitive = items[5] == "CS";
    // Comes last because it works from the members set above.
    f.Size = f.ComputeSize();
    return f;
}

void ReadByTree(std::string_view text, TParts& p) {
    TMetaStringTree tree;
    tree.Parse(text);
    const TTextTreeNode* group = nullptr;
    if (tree.Root() && !tree.Root()->Children.empty()) {
        group = tree.Root()->Children[0];
        p.Name = Dequote(group->Text);
    }
    // Filled locally and moved into p only when complete: if a field throws, p.Fields stays unset
    // while the name already read is kept.
    std::vector<TV8FieldDef> fields;
    if (group)
        for (const TTextTreeNode* sub : group->Children)
            if (sub->Text.starts_with("\"Fields\"")) {
                for (const TTextTreeNode* f : sub->Children) fields.push_back(FieldByTree(f->Text));
                break;
            }
    p.Fields = std::move(fields);
    // Leaves after Fields is set, so a text without a group still renders "fields 0" with zero
    // files.
    if (!group) return;
    for (const TTextTreeNode* sub : group->Children)
        if (sub->Text.starts_with("\"Files\"")) {
            const std::vector<std::string> items = SplitValueList(sub->Text);
            // The tag counts as an item: "Files", 5, 0, 7 gives Data 5, Blob 0, Index 7. Another
            // count leaves the zeros.
            if (items.size() == 4) {
                p.Data = static_cast<uint32_t>(StrToInt(items[1]));
                p.Blob = static_cast<uint32_t>(StrToInt(items[2]));
                p.Index = static_cast<uint32_t>(StrToInt(items[3]));
            }
            break;
        }
    for (const TTextTreeNode* sub : group->Children)
        if (sub->Text.starts_with("\"Recordlock\"")) {
            const std::vector<std::string> items = SplitValueList(sub->Text);
            if (items.size() == 2) p.Recordlock = items[1] == "1";
            break;
        }
}

void ReadInPlace(std::string_view text, TParts& p) {
    const TDescriptionView d(text);
    p.Name = d.Name();
    p.Fields = d.Fields().Items;
    d.ReadFiles(p.Data, p.Blob, p.Index);
    p.Recordlock = d.Recordlock();
}

template <class F>
std::string Reading(std::string_view text, F&& read) {
    TParts p;
    try {
        read(text, p);
    } catch (const std::exception& e) {
        p.Error = e.what();
    }
    return Render(p);
}

} // namespace

std::string DescriptionByTree(std::string_view text) { return Reading(text, ReadByTree); }
std::string DescriptionInPlace(std::string_view text) { return Reading(text, ReadInPlace); }

} // namespace morvane::fuzz
