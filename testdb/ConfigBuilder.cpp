/*
 * Builds the files of a small configuration as text in the platform's brace format, together with
 * the matching DBNames list. Add collects objects by kind and fills in missing GUIDs; Build then
 * writes one file per object, form and template, the main file that lists the objects by section,
 * and the root file that names the main file. Shapes is the table that steers all of this:
 * section, group, file layout, child nodes and table types of each kind. GUIDs come from seeds, so
 * the same calls in the same order give the same bytes. MapFileSource serves files from memory by
 * name and counts the reads.
 */
#include "testdb/ConfigBuilder.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace morvane::fixtures {

namespace {

// The UTF-8 byte order mark; configuration files and the DBNames text begin with it.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kZeroGuid = "00000000-0000-0000-0000-000000000000";

// The block of the main file in which a kind's section is listed. Build gathers one list of
// sections per group and writes the groups in a fixed order.
enum class Group { Config, Main, Account, Calc, Process };
// Where an object's file keeps its name (see the header).
enum class Shape { Standard, Shallow, WebService, Constant };

// These four are compared by value in Children, which fills the nodes that carry them. The two
// table GUIDs are handled alike: both take the object's tabular sections.
constexpr std::string_view kDocTables = "21c53e09-8950-4b5e-a6a0-1054f1bbc274";
constexpr std::string_view kRefTables = "932159f9-95b2-4e76-a8dd-8849fe5c5ded";
constexpr std::string_view kForms = "eb2b78a8-40a6-4b7e-b1b3-6ca9966cbc94";
constexpr std::string_view kTemplates = "3daea016-69b7-4ed4-9453-127911372fe6";

// The layout of one kind. The views point at string literals, so an entry may be copied freely but
// must not be given the text of a temporary string.
struct KindShape {
    std::string_view section;
    Group group;
    Shape shape;
    int head;                                 // first field of R/0/0
    std::vector<std::string_view> children;   // children of R/0, in file order
    std::vector<std::string_view> tableTypes; // DBNames type words of the object's tables
};

// Section GUIDs, groups and the child nodes of R/0 as the platform writes
// them (children holding tabular sections, forms and templates are filled).
const std::vector<KindShape>& Shapes() {
    // The order must be that of ConfigKind, since Build uses the kind's number as the index here.
    // A new kind needs its entry at the same place, and there must be at least kConfigKindCount
    // entries.
    static const std::vector<KindShape> shapes = {
        {"061d872a-5787-460e-95ac-ed74ea3a3e84",
         Group::Main,
         Shape::Standard,
         37,
         {kDocTables, kTemplates, "45e46cbc-3e24-4165-8b7b-cc98a6f80211", "b544fc6a-2ba3-4885-8fb2-cb289fb6d65e",
          "fb880e93-47d7-4127-9357-a20e69c17545"},
         {"Document"}},
        {"cf4abea6-37b2-11d4-940f-008048da11f9",
         Group::Main,
         Shape::Standard,
         53,
         {kTemplates, "4fe87c89-9ad4-43f6-9fdb-9dc83b3879c6", kRefTables, "cf4abea7-37b2-11d4-940f-008048da11f9",
          "fdf816d2-1ead-11d5-b975-0050bae0a95d"},
         {"Reference"}},
        {"bc587f20-35d9-11d6-a3c7-0050bae0a776",
         Group::Main,
         Shape::Standard,
         5,
         {"437488c0-35e2-11d6-a3c7-0050bae0a776"},
         {"Seq", "SeqB"}},
        {"13134201-f60b-11d5-a3c7-0050bae0a776",
         Group::Main,
         Shape::Standard,
         29,
         {"13134202-f60b-11d5-a3c7-0050bae0a776", "13134203-f60b-11d5-a3c7-0050bae0a776",
          "13134204-f60b-11d5-a3c7-0050bae0a776", kTemplates, "a2207540-1400-11d6-a3c7-0050bae0a776",
          "b44ba719-945c-445c-8aab-1088fa4df16e"},
         {"InfoRg"}},
        {"b64d9a40-1642-11d6-a3c7-0050bae0a776",
         Group::Main,
         Shape::Standard,
         26,
         {kTemplates, "99f328af-a77f-4572-a2d8-80ed20c81890", "b64d9a41-1642-11d6-a3c7-0050bae0a776",
          "b64d9a42-1642-11d6-a3c7-0050bae0a776", "b64d9a43-1642-11d6-a3c7-0050bae0a776",
          "b64d9a44-1642-11d6-a3c7-0050bae0a776"},
         {"AccumRg", "AccumRgT"}},
        {"f2de87a8-64e5-45eb-a22d-b3aedab050e7", Group::Calc, Shape::Standard, 24, {kTemplates}, {"CRg"}},
        {"2deed9b8-0056-4ffe-a473-c20a6c32a0bc",
         Group::Account,
         Shape::Standard,
         21,
         {"35b63b9d-0adf-4625-a047-10ae874c19a3", kTemplates, "63405499-7491-4ce3-ac72-43433cbe4112",
          "7162da60-f7fe-4d78-ad5d-e31700f9af18", "9d28ee33-9c7e-4a1b-8f13-50aa9b36607b",
          "d3b5d6eb-4ea2-4610-a3e2-624d4e815934"},
         {"AccRg", "AccRgED"}},
        {"4612bd75-71b7-4a5c-8cc5-2b0b65f9fa0d", Group::Main, Shape::Standard, 12, {kTemplates}, {"DocumentJournal"}},
        {"82a1b659-b220-4d94-a9bd-14d757b95a48",
         Group::Main,
         Shape::Standard,
         32,
         {"31182525-9346-4595-81f8-6f91a72ebe06", kTemplates, "54e36536-7863-42fd-bea3-c5edd3122fdc",
          "95b5e1d4-abfa-4a16-818d-a5b07b7d3f73", kForms},
         {"Chrc"}},
        {"3e7bfcc0-067d-11d6-a3c7-0050bae0a776", Group::Config, Shape::Standard, 8, {kTemplates}, {}},
        {"238e7e88-3c5f-48b2-8a3b-81ebbecb20ed",
         Group::Account,
         Shape::Standard,
         30,
         {"0df30176-6865-4787-9fc8-609eb144174f", kTemplates, "4c7fec95-d1bd-4508-8a01-f1db090d9af8",
          "5372e285-03db-4f8c-8565-fe56f1aea40e", "6e65cbf5-daa8-4d8d-bef8-59723f4e5777",
          "78bd1243-c4df-46c3-8138-e147465cb9a4", "c70ca527-5042-4cad-a315-dcb4007e32a3"},
         {"Acc"}},
        {"f6a80749-5ad7-400b-8519-39dc5dff2542",
         Group::Main,
         Shape::Standard,
         20,
         {"33f2e54b-37ce-4a7a-a569-b648d7aa4634", kTemplates, "6d8d73a7-ba29-401d-9032-3872ec2d6433",
          "bee0a08c-07eb-40c0-8544-5c364c171465"},
         {"Enum"}},
        {"857c4a91-e5f4-4fac-86ec-787626f1c108", Group::Config, Shape::Shallow, 40, {kTemplates}, {"Node"}},
        {"0195e80c-b157-11d4-9435-004095e12fc7", Group::Main, Shape::Constant, 14, {}, {"Const"}},
        {"30b100d6-b29f-47ac-aec7-cb8ca8a54767", Group::Calc, Shape::Standard, 18, {kTemplates}, {"CKinds"}},
        {"24c43748-c938-45d0-8d14-01424a72b11e", Group::Config, Shape::Standard, 3, {}, {}},
        {"36a8e346-9aaa-4af9-bdbd-83be3c177977", Group::Main, Shape::Shallow, 4, {}, {}},
        {"3e63355c-1378-4953-be9b-1deb5fb6bec5", Group::Process, Shape::Shallow, 9, {kTemplates}, {"Task"}},
        {"fcd3404e-1523-48ce-9bc0-ecdb822684a1", Group::Process, Shape::Shallow, 12, {kTemplates}, {"BPr"}},
        {"8657032e-7740-4e1d-a3ba-5dd6e8afb78f", Group::Config, Shape::WebService, 3, {}, {}},
        {"11bdaf85-d5ad-4d91-bb24-aa0eee139052", Group::Config, Shape::Shallow, 7, {}, {}},
    };
    return shapes;
}

// Sections the platform writes that name no object of the twenty-one kinds
// (common modules, roles, subsystems, ...); written empty.
const std::vector<std::string_view> kOtherConfigSections = {
    "09736b02-9cac-4e3f-b4f7-d3e9576ab948", "0c89c792-16c3-11d5-b96b-0050bae0a95d",
    "0fe48980-252d-11d6-a3c7-0050bae0a776", "0fffc09c-8f4c-47cc-b41c-8d5c5a221d79",
    "15794563-ccec-41f6-a83c-ec5f7b9a5bc1", "30d554db-541e-4f62-8970-a1c6dcfeb2bc",
    "37f2fa9a-b276-11d4-9435-004095e12fc7", "39bddf6a-0c3c-452b-921c-d99cfa1c2f1b",
    "3e5404af-6ef8-4c73-ad11-91bd2dfac4c8", "46b4cd97-fd13-4eaa-aba2-3bddd7699218",
    "4e828da6-0f44-4b5b-b1c0-a2b3cfe7bdcc", "58848766-36ea-4076-8800-e91eb49590d7",
    "7dcd43d9-aca5-4926-b549-1842e6a4e8cf", "9cd510ce-abfc-11d4-9434-004095e12fc7",
    "af547940-3268-434f-a3e7-e47d6d2638c3", "c045099e-13b9-4fb6-9d50-fca00202971e",
    "cc9df798-7c94-4616-97d2-7aa0b7bc515e", "d26096fb-7a5d-4df9-af63-47d04771fa9b",
};
// Listed with a count of 0 in the main group; SectionList sorts them in among the sections of the
// known kinds.
const std::vector<std::string_view> kOtherMainSections = {
    "07ee8426-87f1-11d5-b99c-0050bae0a95d", "1c57eabe-7349-44b3-b1de-ebfeab67b47d",
    "2f1a5187-fb0e-4b05-9489-dc5dd6412348", "631b75a0-29e2-11d6-a3c7-0050bae0a776",
    "bf845118-327b-4682-b5c6-285d2a0eb296",
};
// Tables of the database itself, with no configuration object (zero GUID).
const std::vector<std::string_view> kSystemTablesFirst = {"SystemSettings", "CommonSettings", "RepSettings",
                                                          "RepVarSettings", "FrmDtSettings",  "UsersWorkHistory"};
// These get their numbers after all objects' tables, so their numbers move when objects, tabular
// sections or table types are added.
const std::vector<std::string_view> kSystemTablesLast = {"Consts", "RefOpt", "AccOpt"};

// A quote inside the text is doubled, as the brace format wants it: a"b becomes "a""b" with its
// outer quotes.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        out.push_back(c);
        if (c == '"') out.push_back('"');
    }
    out.push_back('"');
    return out;
}

// The separator goes between items only, so an empty list gives an empty string.
std::string Join(const std::vector<std::string>& items, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out.append(sep);
        out.append(items[i]);
    }
    return out;
}

// {1,{0,0,<guid>},"<name>",{1,"ru","<synonym>"},"",0,0}: the name node of
// every object, tabular section and template.
std::string NameNode(std::string_view guid, std::string_view name, std::string_view synonym) {
    // The line breaks are CR LF in all the texts built here. The name and the synonym pass through
    // Quote, the GUID is written bare.
    std::string out = "{1,\r\n{0,0,";
    out.append(guid).append("},").append(Quote(name)).append(",\r\n{1,\"ru\",").append(Quote(synonym));
    out.append("},\"\",0,0}");
    return out;
}

// The count comes before the entries: two files give {guid,2,a,b} and none gives {guid,0}.
std::string Section(std::string_view guid, const std::vector<std::string>& files) {
    std::string out = "{";
    out.append(guid).append(",").append(std::to_string(files.size()));
    for (const std::string& f : files) out.append(",").append(f);
    out.append("}");
    return out;
}

// An object without a synonym shows its name in its place, so the node never holds an empty one
// unless the name is empty too.
std::string Synonym(const ConfigObject& o) { return o.synonym.empty() ? o.name : o.synonym; }

} // namespace

// The first eight digits are the seed itself, so seed 0xC0F1 begins 0000c0f1, and this alone keeps
// two seeds apart. The mixed bits only fill the rest. The fixed 4 and 8 in the third and fourth
// groups give the form of a random (version 4) GUID.
std::string MakeGuid(std::uint32_t seed) {
    // A small mixing function: distinct seeds give distinct, stable GUIDs.
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    // Each call mixes x further, so b differs from a and the order of the two calls matters. The
    // arithmetic is unsigned and wraps by design.
    auto next = [&x] {
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDull;
        x ^= x >> 33;
        return x;
    };
    const std::uint64_t a = next(), b = next();
    char buf[40];
    // Of a, 16 + 12 + 12 bits are used, of b the low 48, which are 12 digits. The text is 36
    // characters and a closing zero, which fits the 40 bytes.
    std::snprintf(buf, sizeof buf, "%08x-%04x-4%03x-8%03x-%012llx", seed, static_cast<unsigned>(a & 0xFFFF),
                  static_cast<unsigned>((a >> 16) & 0xFFF), static_cast<unsigned>((a >> 28) & 0xFFF),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return buf;
}

// The bytes as they are, with no byte order mark; WithBom is the variant that adds one.
std::vector<std::uint8_t> TextBytes(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> WithBom(std::string_view text) {
    std::string all(kBom);
    all.append(text);
    return std::vector<std::uint8_t>(all.begin(), all.end());
}

// The text opens with the largest number and the count of lines, then one node per line in the
// order given. Lines numbered 5, 9 and 7 give {9, then {3, and the three nodes.
std::string DBNamesText(const std::vector<DBNamesLine>& lines) {
    long long largest = 0;
    std::vector<std::string> items;
    for (const DBNamesLine& l : lines) {
        long long n = 0;
        const auto [ptr, ec] = std::from_chars(l.number.data(), l.number.data() + l.number.size(), n);
        // Only a number read to its last character counts: for "12a" the parse stops at the a, and
        // for an empty text it fails. Such a line is still written and counted, it just has no
        // part in the largest number.
        if (ec == std::errc() && ptr == l.number.data() + l.number.size()) largest = std::max(largest, n);
        items.push_back("{" + l.guid + "," + Quote(l.type) + "," + l.number + "}");
    }
    std::string out(kBom);
    out.append("{").append(std::to_string(largest)).append(",\r\n{").append(std::to_string(lines.size()));
    // Without lines there is no separator after the count either, so the empty list stays well
    // formed.
    if (!items.empty()) out.append(",\r\n").append(Join(items, ",\r\n"));
    out.append("\r\n}\r\n}");
    return out;
}

// Throws std::out_of_range for an unknown file. The byte order mark is part of the result for the
// files Build writes.
std::string ConfigFiles::Text(const std::string& fileName) const {
    const auto& bytes = files.at(fileName);
    return std::string(bytes.begin(), bytes.end());
}

// Looks up the key Build made for an object's table, such as _Document7 for type Document. The
// character after the type must be a digit, so that asking for Seq does not return _SeqB8, which
// belongs to the same object. With several matches the first in the map's order is returned, and
// "?" when there is none.
std::string ConfigFiles::KeyOf(const std::string& guid, const std::string& type) const {
    for (const auto& [key, g] : tableKeys)
        if (g == guid && key.rfind("_" + type, 0) == 0 && key.size() > type.size() + 1 &&
            std::isdigit(static_cast<unsigned char>(key[type.size() + 1])))
            return key;
    return "?";
}

// One empty object list per kind is made here, so Add and ObjectGuid can index by kind at once.
// The default GUIDs come from fixed seeds and are the same in each builder.
ConfigBuilder::ConfigBuilder()
    : configGuid_(MakeGuid(0xC0F1)), configName_("Конфигурация"), mainFileGuid_(MakeGuid(0x3A1F)),
      objects_(kConfigKindCount) {}

ConfigBuilder& ConfigBuilder::ConfigGuid(std::string guid) {
    configGuid_ = std::move(guid);
    return *this;
}
ConfigBuilder& ConfigBuilder::ConfigName(std::string name) {
    configName_ = std::move(name);
    return *this;
}
ConfigBuilder& ConfigBuilder::MainFileGuid(std::string guid) {
    mainFileGuid_ = std::move(guid);
    return *this;
}
// Such a line is taken over with its own number and type. Build puts it behind the generated ones
// and makes no table key for it.
ConfigBuilder& ConfigBuilder::AddDBNamesLine(DBNamesLine line) {
    extraLines_.push_back(std::move(line));
    return *this;
}
// The number of the first generated DBNames line; the following lines count up from it by one.
ConfigBuilder& ConfigBuilder::FirstTableNumber(int number) {
    firstNumber_ = number;
    return *this;
}

// Every call uses the next seed, so an object's GUID depends on how many GUIDs were filled in
// before it. A test that compares GUIDs has to keep the order of its Add calls.
std::string ConfigBuilder::NextGuid() { return MakeGuid(0x10000 + guidSeed_++); }

// The object is taken by value, so the caller's copy does not get the filled-in GUIDs; ObjectGuid
// tells the object's. GUIDs must be settled here because Build is const and uses them as file
// names.
ConfigBuilder& ConfigBuilder::Add(ConfigKind kind, ConfigObject object) {
    if (object.guid.empty()) object.guid = NextGuid();
    // The order of the three lists decides which part gets which seed. GUIDs given by the caller
    // are kept and use up no seed.
    for (auto* parts : {&object.tabularSections, &object.forms, &object.templates})
        for (ConfigPart& p : *parts)
            if (p.guid.empty()) p.guid = NextGuid();
    objects_.at(static_cast<std::size_t>(kind)).push_back(std::move(object));
    return *this;
}

// The index counts objects of this kind in the order they were added; one out of range throws.
// Copy the result before adding more objects of the kind, since the list may move its elements.
const std::string& ConfigBuilder::ObjectGuid(ConfigKind kind, std::size_t index) const {
    return objects_.at(static_cast<std::size_t>(kind)).at(index).guid;
}

namespace {

// Writes the tabular sections in full, inside the owner's file. Each section takes two seeds, and
// as seed is a reference, the second section goes on two further than the first. With no sections
// the result is {guid,0}, as for any other empty child.
std::string TabularNode(std::string_view tablesGuid, const std::vector<ConfigPart>& sections, std::uint32_t& seed) {
    std::string out = "{";
    out.append(tablesGuid).append(",").append(std::to_string(sections.size()));
    for (const ConfigPart& t : sections) {
        out.append(",\r\n{\r\n{1,\r\n{11,").append(MakeGuid(seed)).append(",").append(MakeGuid(seed + 1));
        seed += 2;
        // The section's name serves as its synonym too, since a part has none of its own here.
        out.append(",\r\n{0,\r\n").append(NameNode(t.guid, t.name, t.name)).append("\r\n},0,\r\n{0}\r\n}\r\n},1,");
        out.append("\r\n{888744e1-b616-11d4-9436-004095e12fc7,0}\r\n}");
    }
    out.append("}");
    return out;
}

// Keeps the order of the parts, which becomes their order in the child node.
std::vector<std::string> Guids(const std::vector<ConfigPart>& parts) {
    std::vector<std::string> out;
    out.reserve(parts.size());
    for (const ConfigPart& p : parts) out.push_back(p.guid);
    return out;
}

// R/0's children after R/0/0: "{<GUID>,0}" except where the object has parts.
std::string Children(const KindShape& shape, const ConfigObject& o, std::uint32_t& seed) {
    // A part is listed only when the kind has the child node for it: forms, for example, need
    // kForms among the kind's children. The order of the nodes is that of shape.children. A kind
    // with no children gives just 0, with no separator after it.
    std::vector<std::string> nodes;
    for (std::string_view child : shape.children) {
        if (child == kDocTables || child == kRefTables)
            nodes.push_back(TabularNode(child, o.tabularSections, seed));
        else if (child == kForms)
            nodes.push_back(Section(child, Guids(o.forms)));
        else if (child == kTemplates)
            nodes.push_back(Section(child, Guids(o.templates)));
        else
            nodes.push_back(Section(child, {}));
    }
    std::string out = std::to_string(nodes.size());
    if (!nodes.empty()) out.append(",\r\n").append(Join(nodes, ",\r\n"));
    return out;
}

// The layouts differ in how deep the name node lies. Shallow has it directly in the head node,
// Standard one level further in, Constant two levels further in. Whoever reads the name must take
// the path that fits the kind.
std::string ObjectFile(const KindShape& shape, const ConfigObject& o, std::uint32_t seed) {
    const std::string syn = Synonym(o);
    const std::string head = std::to_string(shape.head);
    // A constant takes its own layout only when deepConstantName is set; otherwise it is written
    // like a Standard object, with the head number of its kind.
    const Shape form = shape.shape == Shape::Constant && !o.deepConstantName ? Shape::Standard : shape.shape;
    // Opens the outermost node. Every case below ends with "}," so that the count from Children
    // can follow directly.
    std::string out = "{1,\r\n";
    switch (form) {
    case Shape::Standard:
        out.append("{").append(head).append(",").append(MakeGuid(seed)).append(",").append(MakeGuid(seed + 1));
        out.append(",\r\n{0,\r\n").append(NameNode(o.guid, o.name, syn)).append("\r\n},0,\r\n{0},\r\n{0}\r\n},");
        break;
    case Shape::Shallow:
        out.append("{").append(head).append(",\r\n").append(NameNode(o.guid, o.name, syn));
        out.append(",").append(MakeGuid(seed)).append(",0,\r\n{0}\r\n},");
        break;
    // This layout writes its leading 3 itself and leaves head unused, so a change to the kind's
    // number in Shapes does not reach it.
    case Shape::WebService:
        out.append("{3,\"http://localhost/").append(o.name).append("\",\r\n").append(NameNode(o.guid, o.name, syn));
        out.append(",\r\n{0,0},").append(Quote(o.name + ".1cws")).append(",\r\n{0}\r\n},");
        break;
    case Shape::Constant:
        // The name node sits inside the nodes that begin with 27 and 2, followed by the constant's
        // type, a string of length 50.
        out.append("{").append(head).append(",\r\n{27,\r\n{2,\r\n").append(NameNode(o.guid, o.name, syn));
        out.append(",\r\n{\"Pattern\",\r\n{\"S\",50,1}\r\n}\r\n},0,\r\n{0},\r\n{0},0,\"\",0},");
        out.append(MakeGuid(seed)).append(",").append(MakeGuid(seed + 1)).append(",1,1,\r\n{0},\r\n{0},");
        out.append(kZeroGuid).append(",0},");
        break;
    }
    out.append(Children(shape, o, seed)).append("\r\n}");
    return out;
}

// Form: R/0/0/0 = {12,{name node},"<name>",1,{...}}.
std::string FormFile(const ConfigPart& f, std::uint32_t seed) {
    // A form's name appears three times: in the name node, as the synonym and once more after the
    // node. This is not NameNode's layout, whose tail ends after 0,0, so a change there has to be
    // weighed here separately.
    std::string out = "{1,\r\n{0,\r\n{12,\r\n{1,\r\n{0,0,";
    out.append(f.guid).append("},").append(Quote(f.name)).append(",\r\n{1,\"ru\",").append(Quote(f.name));
    out.append("},\"\",0,1,").append(MakeGuid(seed)).append(",3},").append(Quote(f.name)).append(",1,\r\n{2,");
    out.append("\r\n{\"#\",1708fdaa-cbce-4289-b373-07a5a74bee91,1},\r\n{\"#\",1708fdaa-cbce-4289-b373-07a5a74bee91,2}");
    out.append("\r\n}\r\n}\r\n},0}");
    return out;
}

// Template: R/0/0/0 is the name node.
std::string TemplateFile(const ConfigPart& t) {
    // Takes no seed, because the only GUID in it is the template's own.
    std::string out = "{1,\r\n{2,6,\r\n";
    out.append(NameNode(t.guid, t.name, t.name)).append("\r\n},0}");
    return out;
}

// The list comes by value and is sorted as a copy. Every section text begins with a brace and its
// GUID, so this orders by GUID, and the order in which Build collected the sections does not show
// in the file.
std::string SectionList(std::vector<std::string> sections) {
    std::sort(sections.begin(), sections.end());
    return std::to_string(sections.size()) + ",\r\n" + Join(sections, ",\r\n");
}

} // namespace

// Works in three stages: the object files, the main and root files, then the DBNames lines. The
// first must come before the second, because it fills the section lists the main file prints.
// Nothing in the builder changes, so a second call gives the same result.
ConfigFiles ConfigBuilder::Build() const {
    ConfigFiles out;
    out.mainFileName = mainFileGuid_;
    out.configGuid = configGuid_;
    // The seed runs through all three stages. Adding an object therefore also changes generated
    // GUIDs that come after it, such as the one in the main file.
    std::uint32_t seed = 0x50000;

    std::map<Group, std::vector<std::string>> sections;
    for (std::string_view s : kOtherConfigSections) sections[Group::Config].push_back(Section(s, {}));
    for (std::string_view s : kOtherMainSections) sections[Group::Main].push_back(Section(s, {}));
    sections[Group::Process];
    sections[Group::Account];
    sections[Group::Calc];

    // Every kind gets its section, also one without objects, which is then written with count 0.
    for (int k = 0; k < kConfigKindCount; ++k) {
        const KindShape& shape = Shapes()[static_cast<std::size_t>(k)];
        std::vector<std::string> files;
        for (const ConfigObject& o : objects_[static_cast<std::size_t>(k)]) {
            files.push_back(o.guid);
            // The file is stored under the object's GUID, the same text the section lists, so a
            // reader can go from the main file to the object. Two objects given the same GUID
            // would leave only the later file.
            out.files[o.guid] = WithBom(ObjectFile(shape, o, seed));
            seed += 8;
            out.guids[o.guid] = o.name;
            // A tabular section gets a name entry but no file, since its text lies inside its
            // owner's file. Forms and templates have both.
            for (const ConfigPart& t : o.tabularSections) out.guids[t.guid] = t.name;
            for (const ConfigPart& f : o.forms) {
                out.files[f.guid] = WithBom(FormFile(f, seed++));
                out.guids[f.guid] = f.name;
            }
            for (const ConfigPart& t : o.templates) {
                out.files[t.guid] = WithBom(TemplateFile(t));
                out.guids[t.guid] = t.name;
            }
        }
        sections[shape.group].push_back(Section(shape.section, files));
    }

    // The braces opened and closed across these pieces must balance, as the nodes are plain text.
    // The first five blocks each hold one group's section list, in the order Config, Main,
    // Account, Calc, Process; the last block has no group and holds one section with count 0.
    std::string main = "{2,\r\n{";
    main.append(mainFileGuid_).append("},6,\r\n");
    main.append("{9cd510cd-abfc-11d4-9434-004095e12fc7,\r\n{1,\r\n{49,\r\n{0,\r\n");
    main.append(NameNode(configGuid_, configName_, configName_)).append("\r\n},\"\",1,\r\n{0},");
    main.append(kZeroGuid).append(",").append(MakeGuid(seed++)).append(",2,\"\"},");
    main.append(SectionList(sections[Group::Config])).append("\r\n}\r\n},\r\n");
    main.append(
        "{9fcd25a0-4822-11d4-9414-008048da11f9,\r\n{6,\r\n{1,\r\n{\r\n{0,0,f94958c8-31d7-4ebf-8f4f-abccdddc50d4},");
    main.append(kZeroGuid).append("},").append(SectionList(sections[Group::Main])).append("\r\n}\r\n}\r\n},\r\n");
    main.append(
        "{e3687481-0a87-462c-a166-9f34594f9bba,\r\n{1,\r\n{0,\r\n{0,0,35097318-2398-484a-ae17-a05e6ffd6333}\r\n},");
    main.append(SectionList(sections[Group::Account])).append("\r\n}\r\n},\r\n");
    main.append(
        "{9de14907-ec23-4a07-96f0-85521cb6b53b,\r\n{1,\r\n{\r\n{0,0,a9ed76e9-2e93-403f-b0f8-fbfa5afaf8f0}\r\n},");
    main.append(SectionList(sections[Group::Calc])).append("\r\n}\r\n},\r\n");
    main.append(
        "{51f2d5d8-ea4d-4064-8892-82951750031e,\r\n{1,\r\n{0,\r\n{0,0,30c4bb31-309e-4977-9608-71923985549c}\r\n},");
    main.append(SectionList(sections[Group::Process])).append("\r\n}\r\n},\r\n");
    main.append(
        "{e68182ea-4237-4383-967f-90c1e3370bc7,\r\n{1,\r\n{\r\n{0,0,6de10dd0-0a34-4d12-9a9b-74f3b3c9e722}\r\n},1,");
    main.append("\r\n{5274d9fc-9c3a-4a71-8f5e-a0db8ab23de5,0}\r\n}\r\n},\r\n{\r\n{0,\"\",\"\"}\r\n}\r\n}");
    out.files[mainFileGuid_] = WithBom(main);
    // The fixed name from which reading starts: it gives the GUID under which the main file was
    // stored just above.
    out.files["root"] = WithBom("{2," + mainFileGuid_ + ",}");

    // DBNames: the database's own tables, then each object's tables in the
    // catalogue's order, fields and tabular sections right after their owner.
    int number = firstNumber_;
    // Every line uses up a number, also Fld and LineNo, which get no table key. With a first
    // number of 1 the six system tables take 1 to 6; a first document with one tabular section
    // then takes 7, its Fld 8, VT 9 and LineNo 10, and its keys are _Document7 and _VT9.
    auto line = [&](std::string guid, std::string_view type) {
        DBNamesLine l{std::move(guid), std::string(type), std::to_string(number++)};
        // Must come before the move below, which empties the strings of l.
        if (l.type != "Fld" && l.type != "LineNo") out.tableKeys["_" + l.type + l.number] = l.guid;
        out.dbNamesLines.push_back(std::move(l));
    };
    for (std::string_view t : kSystemTablesFirst) line(std::string(kZeroGuid), t);
    for (int k = 0; k < kConfigKindCount; ++k) {
        const KindShape& shape = Shapes()[static_cast<std::size_t>(k)];
        for (const ConfigObject& o : objects_[static_cast<std::size_t>(k)]) {
            // A kind with several table types gives one line for each, all with the object's GUID,
            // so only the type tells them apart.
            for (std::string_view t : shape.tableTypes) line(o.guid, t);
            // A kind without tables gets no lines at all, not even for its tabular sections.
            if (shape.tableTypes.empty()) continue;
            // One field line per object, with a generated GUID that has no entry in guids.
            line(MakeGuid(seed++), "Fld");
            for (const ConfigPart& t : o.tabularSections) {
                // The VT and LineNo lines share the section's GUID, and the LineNo line directly
                // follows its VT line.
                line(t.guid, "VT");
                line(t.guid, "LineNo");
            }
        }
    }
    for (std::string_view t : kSystemTablesLast) line(std::string(kZeroGuid), t);
    // The added lines come last but are in the list before DBNamesText runs, so they count towards
    // its line count and its largest number.
    for (const DBNamesLine& l : extraLines_) out.dbNamesLines.push_back(l);
    out.dbNames = DBNamesText(out.dbNamesLines);
    return out;
}

// Returns a copy of the bytes, or none for an unknown name. The lock covers both the counter and
// the lookup, so several threads may ask at once.
std::optional<std::vector<std::uint8_t>> MapFileSource::ReadFile(std::string_view name) {
    const std::string key(name);
    std::lock_guard lock(mutex_);
    // Counted before the lookup, so a request for a file that does not exist is also seen by
    // Reads.
    ++reads_[key];
    const auto it = files_.find(key);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

// Gives 0 for a name never asked for, and looks it up with find so that asking adds no entry.
int MapFileSource::Reads(const std::string& name) const {
    const auto it = reads_.find(name);
    return it == reads_.end() ? 0 : it->second;
}

} // namespace morvane::fixtures
