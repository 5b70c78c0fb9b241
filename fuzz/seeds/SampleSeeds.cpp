// Seeds from our own writer: each sample database, the texts, containers and
// packed blobs inside it, and small hand-made variants of each.
#include "testdb/ConfigTables.h"
#include "testdb/ContainerWriter.h"
#include "testdb/Deflate.h"
#include "fuzz/seeds/SampleDatabases.h"
#include "fuzz/seeds/SeedWriter.h"

namespace morvane::fuzz {

namespace fx = morvane::fixtures;

namespace {

// Writes the same files as three containers that differ in writer options and in whether the
// object files are packed.
void ContainerSeeds(TSeedWriter& out, const fx::ConfigFiles& files) {
    struct Variant {
        const char* name;
        fx::ContainerOptions options;
        bool packed;
    };
    fx::ContainerOptions split;
    split.blocksPerChain = 3;
    split.defaultBlockSize = 0x40;
    fx::ContainerOptions spaced;
    spaced.spacePadded = true;
    spaced.lowerCase = true;
    spaced.fill = 0xFF;
    const Variant variants[] = {{"plain", {}, true}, {"split", split, true}, {"spaced", spaced, false}};
    for (const Variant& v : variants) {
        fx::ContainerWriter w(v.options);
        // The root and main files go in first and through Add in every variant, even where the
        // others are packed. at() throws if either is missing.
        w.Add("root", files.files.at("root"));
        w.Add(files.mainFileName, files.files.at(files.mainFileName));
        int n = 0;
        for (const auto& [name, bytes] : files.files) {
            // Skips the two files already added. Because || stops early, n counts only the
            // remaining files: six pass, and the seventh sees n at 6 and is left out.
            if (name == "root" || name == files.mainFileName || n++ >= 6) continue;
            const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            if (v.packed)
                w.AddPacked(name, text);
            else
                w.Add(name, text);
        }
        out.Put("container", std::string("sample-") + v.name + ".cf", w.Bytes());
    }
    // The smallest containers: no files, and one empty file.
    out.Put("container", "empty.cf", fx::ContainerWriter().Bytes());
    // Add returns the writer, and the temporary lives until Put has returned.
    out.Put("container", "one-empty-file.cf", fx::ContainerWriter().Add("root", std::string_view()).Bytes());
}

} // namespace

void WriteSampleSeeds(TSeedWriter& out) {
    for (const TSample& s : SampleDatabases()) {
        if (s.Large) continue;
        const TBuiltSample b = BuildSample(s);
        // One image serves two targets, as both take a whole database. Put drops it silently if it
        // exceeds kMaxSeedBytes.
        out.Put("analysis", s.Name + ".1CD", b.Image);
        out.Put("dbmap", s.Name + ".1CD", b.Image);
        for (const auto& t : b.Layout.tables) out.Put("brace", s.Name + "." + t.name + ".desc", t.descriptionText);
    }

    const fx::ConfigFiles files = SampleConfiguration();
    for (const auto& [name, bytes] : files.files) out.Put("brace", "config." + name, bytes);
    out.Put("dbnames", "sample.dbnames", fx::WithBom(files.dbNames));
    // Unlike the seed above, this one has no byte order mark, ends its lines with a bare LF, and
    // has capital hex digits and a number with leading zeros.
    out.Put("dbnames", "sample-lf.dbnames",
            "{3,\n{2,\n{00000000-0000-0000-0000-000000000000,\"Fld\",1},\n"
            "{1B6E0D3A-0000-4000-8000-0000000000AB,\"Reference\",0002}\n}\n}\n");
    ContainerSeeds(out, files);

    // Only six entries are taken from the row layout, while the packed layout below is written in
    // full.
    int n = 0;
    for (const fx::ConfigRow& r : fx::ConfigRows(files, fx::ConfigLayout::Rows))
        if (n++ < 6) out.Put("inflate", "row." + r.fileName + ".deflate", r.stored);
    for (const fx::ConfigRow& r : fx::ConfigRows(files, fx::ConfigLayout::Packed))
        out.Put("inflate", "packed." + r.fileName + ".deflate", r.stored);
    out.Put("inflate", "stored-block.deflate", fx::DeflateRaw(std::string_view("abc"), 0));
    // A long run packs into far fewer bytes than it yields, so it overruns the limit of input size
    // plus 16 that FuzzInflate sets; the three bytes above fit within it.
    out.Put("inflate", "runs.deflate", fx::DeflateRaw(std::string(5000, 'x'), 9));
}

} // namespace morvane::fuzz
