// Damage inside the configuration a database carries: containers whose
// chains loop or claim more than they hold, files that do not unpack or do
// not parse, DBNames rows of any shape, CONFIG tables without their fields.
// The tables themselves are intact: every run must end with all its rows and
// no table error, whatever becomes of the names.
#include <gtest/gtest.h>

#include "testdb/ConfigTables.h"
#include "testdb/ContainerWriter.h"
#include "testdb/Deflate.h"
#include "tests/robust/RobustSupport.h"
#include "fuzz/seeds/SampleDatabases.h"

namespace morvane::robust {
namespace {

namespace fx = morvane::fixtures;
namespace fc = morvane::fixtures::container;

// Builds small databases whose CONFIG and PARAMS tables hold damaged content and checks that a run
// still delivers the tables. Cases starts from one sound sample configuration and derives each
// case by changing a copy, either inside one packed container or in separate rows per file. The
// test then writes each case into an image beside an ordinary table, runs it and checks the
// outcome, including how many bytes were read. The packed cases patch bytes at addresses recorded
// when the sound container was built, so the order in which PackedContainer adds files matters.
std::string_view Text(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// The packed layout's container with the placements of its chains; files in
// the order root, main file, objects.
fx::ContainerImage PackedContainer(const fx::ConfigFiles& files, const std::string& skip = {}) {
    fx::ContainerWriter w;
    // Root must be added first and the main file second: Cases takes the main file's addresses
    // from index 1. Both lookups use at(), which throws when the name is absent, so a case that
    // loses its main file changes the root's text instead of removing the file.
    w.Add("root", files.files.at("root"));
    w.Add(files.mainFileName, files.files.at(files.mainFileName));
    for (const auto& [name, bytes] : files.files)
        if (name != "root" && name != files.mainFileName && name != skip) w.AddPacked(name, Text(bytes));
    return w.Build();
}

// Overwrites a field in place and never grows the buffer, so the whole field must lie inside b.
void PutHex(Bytes& b, uint64_t at, uint32_t v) {
    const std::string h = fc::HexField(v);
    std::copy(h.begin(), h.end(), b.begin() + at);
}

fx::TableLayout SmallTable() {
    fx::TableLayout t;
    t.name = "_Reference1";
    // The 16 bytes of each key match the field's length, and they repeat 1, 2 or 3, so the three
    // keys differ.
    t.fields = {{"_IDRREF", "B", false, 16}, {"_DESCRIPTION", "NVC", false, 25}};
    for (int k = 1; k <= 3; ++k)
        t.records.push_back({k == 2, {fx::Raw(Bytes(16, uint8_t(k))), fx::Text("элемент " + std::to_string(k))}, {}});
    return t;
}

// What labels failures, and its ending also matters: names ending in ": intact" get the stricter
// checks that the configuration was loaded.
struct TConfigCase {
    std::string What;
    std::vector<fx::ConfigRow> Config;
    std::vector<fx::ConfigRow> Params;
    // Replaces the CONFIG table's fields when set.
    std::vector<fx::FieldDef> ConfigFields;
};

std::vector<fx::ConfigRow> Metadata(const Bytes& container) { return {{"metadata", fx::DeflateRaw(container)}}; }

std::vector<TConfigCase> Cases() {
    const fx::ConfigFiles files = fuzz::SampleConfiguration();
    const std::vector<fx::ConfigRow> params = {{"DBNames", fx::DeflateRaw(fx::WithBom(files.dbNames))}};
    const std::vector<fx::ConfigRow> rows = fx::ConfigRows(files, fx::ConfigLayout::Rows);
    // The addresses below are offsets into this sound image. They hold for each case because the
    // damage is done to a fresh copy, and a case that shortens the copy does not use them.
    const fx::ContainerImage packed = PackedContainer(files);
    const uint32_t table = packed.fileTableAddress;
    const uint32_t mainData = packed.files.at(1).dataAddress;
    const uint32_t mainHeader = packed.files.at(1).headerAddress;
    std::vector<TConfigCase> out;

    // Copies the sound container, damages the copy and packs it afterwards, so unpacking succeeds
    // and the damage is met when the container itself is read.
    auto container = [&](std::string what, const std::function<void(Bytes&)>& damage) {
        Bytes b = packed.bytes;
        damage(b);
        out.push_back({"packed: " + what, Metadata(b), params, {}});
    };
    container("intact", [](Bytes&) {});
    // The patched fields sit in a block's header: the length of the whole data at 2, the size of
    // this block at 11, the address of the next block at 20. A next address equal to the block's
    // own makes a chain that never ends for a reader that just follows it.
    container("file table links to itself", [&](Bytes& b) { PutHex(b, table + 20, table); });
    container("main file's data links to itself", [&](Bytes& b) { PutHex(b, mainData + 20, mainData); });
    // This loop leaves the main file's own chain and enters another one, so comparing a block with
    // itself would not notice it.
    container("main file's data links to the file table", [&](Bytes& b) { PutHex(b, mainData + 20, table); });
    container("file table claims FFFFFFFF bytes", [&](Bytes& b) { PutHex(b, table + 2, 0xFFFFFFFF); });
    container("main file's block claims FFFFFFFF bytes", [&](Bytes& b) { PutHex(b, mainData + 11, 0xFFFFFFFF); });
    container("main file claims FFFFFFFF bytes", [&](Bytes& b) { PutHex(b, mainData + 2, 0xFFFFFFFF); });
    container("main file's next block past the end", [&](Bytes& b) { PutHex(b, mainData + 20, 0x7FFFFFFE); });
    container("main file's block size 0", [&](Bytes& b) { PutHex(b, mainData + 11, 0); });
    container("file-table entry names the file table", [&](Bytes& b) {
        // Entries start right after the 31-byte header and hold addresses in binary, lowest byte
        // first, unlike the hex text in the header: 0x1234 is written as 34 12 00 00.
        for (int i = 0; i < 4; ++i) b.at(table + 31 + i) = uint8_t(table >> (8 * i));
    });
    container("every entry names the main file's header", [&](Bytes& b) {
        // Entries are 12 bytes apart, so entry 1 starts at table + 43. The first four bytes of
        // each are replaced, and all files then lead to the same header.
        for (std::size_t e = 0; e < packed.files.size(); ++e)
            for (int i = 0; i < 4; ++i) b.at(table + 31 + 12 * e + i) = uint8_t(mainHeader >> (8 * i));
    });
    container("hex fields of FF bytes", [&](Bytes& b) { std::fill(b.begin() + table, b.begin() + table + 31, 0xFF); });
    container("cut in half", [](Bytes& b) { b.resize(b.size() / 2); });
    container("cut to its header", [](Bytes& b) { b.resize(16); });

    // Adds each change twice, as a packed container and as rows. The files come by value, so a
    // caller can go on changing its own copy for the next case.
    auto withFiles = [&](std::string what, fx::ConfigFiles changed, const std::string& skip = {}) {
        out.push_back({"packed: " + what, Metadata(PackedContainer(changed, skip).bytes), params, {}});
        out.push_back({"rows: " + what, fx::ConfigRows(changed, fx::ConfigLayout::Rows), params, {}});
    };
    {
        fx::ConfigFiles f = files;
        // The main file is still stored under its usual name; the root just points to another one.
        f.files["root"] = fx::WithBom("{2,00000000-0000-0000-0000-0000000000FF,}");
        withFiles("root names a missing main file", f);
        f.files["root"] = fx::WithBom("{+,,,}");
        withFiles("root does not split", f);
        f.files["root"] = Bytes();
        withFiles("root is empty", f);
    }
    {
        fx::ConfigFiles f = files;
        // A parser that calls itself for each group would go 200000 calls deep here and could run
        // out of stack.
        f.files[f.mainFileName] = fx::WithBom(std::string(200000, '{'));
        withFiles("main file nests 200000 groups", f);
        f.files[f.mainFileName] = fx::WithBom(std::string(1000, '}') + "{\"");
        withFiles("main file closes groups it never opened", f);
        f.files[f.mainFileName] = Bytes(5000, 0xFF);
        withFiles("main file is not UTF-8", f);
    }
    {
        // The loop does not stop at a match, so this ends up as the last file in map order that is
        // neither the root nor the main file.
        std::string object;
        for (const auto& [name, bytes] : files.files)
            if (name != "root" && name != files.mainFileName) object = name;
        fx::ConfigFiles f = files;
        f.files.erase(object);
        withFiles("an object's file is missing", f);
        // Brings back the file erased for the case before; without it the later cases would not
        // start from a full set.
        f = files;
        f.files[object] = fx::WithBom(",,\"\"\"{}}{");
        withFiles("an object's file does not parse", f);
        f.files[object] = fx::WithBom("{1,{2}}");
        withFiles("an object's file lacks the name", f);
    }
    out.push_back({"packed: metadata stored without packing", {{"metadata", packed.bytes}}, params, {}});
    {
        Bytes cut = fx::DeflateRaw(packed.bytes);
        cut.resize(cut.size() / 2);
        out.push_back({"packed: metadata's packing cut in half", {{"metadata", cut}}, params, {}});
    }
    out.push_back({"packed: an empty metadata row", {{"metadata", Bytes()}}, params, {}});

    out.push_back({"rows: intact", rows, params, {}});
    {
        auto r = rows;
        // Relies on ConfigRows putting the root row first.
        r.front().stored = Bytes(300, 0xAB);
        out.push_back({"rows: root row is not packed", r, params, {}});
        r = rows;
        for (auto& row : r)
            if (row.fileName == files.mainFileName) row.stored.resize(row.stored.size() / 3);
        out.push_back({"rows: main file's packing cut", r, params, {}});
        r = rows;
        // The row put in front is marked deleted, and the one at the end differs from the real
        // name in letter case alone, so the true root row stands between two rivals.
        r.insert(r.begin(), {"root", fx::DeflateRaw(fx::WithBom("{2,,}")), true});
        r.push_back({"ROOT", fx::DeflateRaw(fx::WithBom("{2,X,}"))});
        out.push_back({"rows: deleted and repeated root rows", r, params, {}});
        r = rows;
        // One file in many parts: the parts join in part order.
        for (int part = 0; part < 300; ++part)
            r.push_back({files.mainFileName, fx::DeflateRaw(std::string("{")), false, part});
        out.push_back({"rows: main file in 300 parts", r, params, {}});
        r = rows;
        // 1 << 22 is 4194304 braces per row, which joins a large unpacked size with deep nesting.
        for (auto& row : r) row.stored = fx::DeflateRaw(std::string(1 << 22, '{'));
        out.push_back({"rows: every file unpacks to 4 MiB of braces", r, params, {}});
    }

    // Keeps the CONFIG rows sound and stores the bytes exactly as given, so a case that wants a
    // packed DBNames has to pack it itself.
    auto names = [&](std::string what, Bytes stored) {
        out.push_back({"DBNames: " + what, rows, {{"DBNames", std::move(stored)}}, {}});
    };
    names("not packed", fx::WithBom(files.dbNames));
    names("garbage", Bytes(4096, 0x7B));
    // 4294967295 is the largest 32-bit value; the second number has 20 digits and exceeds 64 bits
    // as well, since 2^64 is about 1.8 * 10^19.
    names("numbers of 2^32-1 and more",
          fx::DeflateRaw(std::string("{1,\n{" + std::string(36, '0') +
                                     ",\"Reference\",4294967295},\n"
                                     "{00000000-0000-0000-0000-000000000000,\"VT\",99999999999999999999}\n}")));
    {
        std::string many = "{1,\n";
        // The numbers run from 0 to 49999 without repeats, but i % 10 gives just ten different
        // identifiers, so each one occurs 5000 times.
        for (int i = 0; i < 50000; ++i)
            many += "{00000000-0000-0000-0000-00000000000" + std::to_string(i % 10) + ",\"Reference\"," +
                    std::to_string(i) + "},\n";
        names("50000 entries", fx::DeflateRaw(many + "}"));
    }
    names("one line without line ends", fx::DeflateRaw(std::string(200000, '{')));
    names("empty", Bytes());
    out.push_back({"DBNames: no PARAMS rows", rows, {}, {}});

    out.push_back({"CONFIG without FILENAME", rows, params, {{"NAME", "NVC", false, 128}, {"BINARYDATA", "I"}}});
    out.push_back({"CONFIG with BINARYDATA as text",
                   rows,
                   params,
                   {{"FILENAME", "NVC", false, 128}, {"BINARYDATA", "NVC", false, 10}}});
    out.push_back({"CONFIG with BINARYDATA nullable",
                   rows,
                   params,
                   {{"FILENAME", "NVC", false, 128}, {"BINARYDATA", "I", true}}});
    return out;
}

class ConfigDamage : public ::testing::TestWithParam<fx::Layout> {};

TEST_P(ConfigDamage, TablesStayWhateverTheConfigurationHolds) {
    // The cases run inside one test for each layout, and the checks are EXPECTs, so one failing
    // case does not hide the rest; that is why each message carries What.
    for (const TConfigCase& c : Cases()) {
        fx::DbLayout db;
        db.layout = GetParam();
        db.pageSize = 4096;
        fx::TableLayout config = fx::ConfigStyleTable("CONFIG", c.Config);
        if (!c.ConfigFields.empty()) {
            // Other fields: a value stays where a field of its name and type
            // stays, the rest are empty.
            const std::vector<fx::FieldDef> old = config.fields;
            config.fields = c.ConfigFields;
            // The index definitions were made for the old fields and could refer to ones that are
            // now gone.
            config.indexes.clear();
            for (auto& r : config.records) {
                std::vector<fx::Value> values;
                for (const fx::FieldDef& f : c.ConfigFields) {
                    // Null stays unless an old field matches in both name and type. A BINARYDATA
                    // redeclared as NVC matches no old field of another type and is emptied, while
                    // a change of nullability alone keeps the value.
                    fx::Value v = fx::Null();
                    // The second bound covers a record that has fewer values than the table has
                    // fields.
                    for (std::size_t i = 0; i < old.size() && i < r.values.size(); ++i)
                        if (old[i].name == f.name && old[i].type == f.type) v = r.values[i];
                    values.push_back(std::move(v));
                }
                r.values = std::move(values);
            }
        }
        db.tables = {config, fx::ConfigStyleTable("PARAMS", c.Params), SmallTable()};
        const Bytes image = fx::BuildImage(db);
        const TRunOutcome o = RunOnImage(image);
        EXPECT_EQ(o.End, TEnd::Rows) << c.What << ": " << Describe(o);
        EXPECT_EQ(o.Tables, 3u) << c.What;
        EXPECT_EQ(o.TableErrors, 0u) << c.What << ": " << Describe(o);
        EXPECT_TRUE(o.Faults.empty()) << c.What << ": " << Describe(o);
        // The limit grows with the image size, so a run that keeps going round a looped chain and
        // reading it again fails here even if it ends.
        EXPECT_LE(o.BytesRead, ReadBudget(image.size())) << c.What;
        // Holds for two cases, packed and rows. They show that the sample loads when undamaged,
        // without which the damaged cases would prove little.
        if (c.What.ends_with(": intact")) {
            EXPECT_TRUE(o.ConfigLoaded) << c.What;
            EXPECT_GT(o.Names, 10u) << c.What;
        }
    }
}

// The generator turns the layout into a readable suffix for the test's name.
INSTANTIATE_TEST_SUITE_P(Layouts, ConfigDamage, ::testing::Values(fx::Layout::Older, fx::Layout::Newer),
                         [](const auto& info) { return info.param == fx::Layout::Older ? "older" : "newer"; });

} // namespace
} // namespace morvane::robust
