// The container-mode reader and FindContainerFile over containers built by
// the fixture writer.
#include <gtest/gtest.h>

#include "testdb/Deflate.h"
#include "storage/StorageReader.h"
#include "tests/storage/StorageTestSupport.h"

namespace morvane {
namespace {

using namespace test;
namespace fc = fixtures::container;
using fixtures::ContainerEntry;
using fixtures::ContainerOptions;
using fixtures::ContainerWriter;

// Packs files into containers with the fixture writer and checks that TStorageReader and
// FindContainerFile give them back, then damages the images and checks which step reports it. The
// reader walks the file table and the file headers when it is constructed, so damage there stops
// construction; data chains are opened by ReadFile, which also unpacks what unpacks.
// FindContainerFile looks up one name straight in the image and returns the bytes as stored. Both
// ignore ASCII case, take the last of several equal names and answer a missing name with nullopt.
constexpr const char* kGuid = "1f0a8e3c-6d4b-4c55-9a7e-0b2d3c4e5f60";

// Long and repetitive, so that it packs well, with a byte order mark and Cyrillic text that must
// come through unpacking byte for byte.
std::string MainText() {
    std::string text = "\xEF\xBB\xBF{2,{0,{1,{\"Справочник\"}}}";
    for (int i = 0; i < 200; ++i) text += ",{" + std::to_string(i) + ",\"Реквизит\"}";
    return text + "}";
}

TEST(TStorageReader, RoundTripsWhatTheWriterPacked) {
    struct Case {
        const char* what;
        ContainerOptions options;
    };
    const Case cases[] = {
        {"plain", {}},
        {"two blocks per chain", {0x200, 2, false, false, 0}},
        {"five blocks, no padding", {0, 5, false, false, 0}},
        {"spaces in hex fields", {0x200, 1, true, false, 0xCC}},
        {"lower-case hex, three blocks", {0x200, 3, false, true, 0xCC}},
        {"spaces and lower case", {0x400, 2, true, true, 0}},
    };
    const std::string root = "\xEF\xBB\xBF{2," + std::string(kGuid) + ",}";
    const std::string main = MainText();
    const auto binary = RandomBytes(5000, 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContainerWriter writer(c.options);
        // Add stores bytes as given and AddPacked deflates them first, so one container holds
        // packed, plain, binary and empty files together.
        writer.Add("root", root)
            .AddPacked(kGuid, main)
            .Add(std::string(kGuid) + ".0", binary)
            .Add("empty", std::string_view());
        const auto image = writer.Build();

        TStorageReader reader(std::span<const uint8_t>(image.bytes));
        EXPECT_EQ(reader.Header().FreeBlock, 0x7FFFFFFFu);
        EXPECT_EQ(reader.Header().BlockSize, c.options.defaultBlockSize);
        EXPECT_EQ(reader.FilesMap().Count(), 4u);
        EXPECT_EQ(reader.ReadFile("root"), Bytes(root));
        EXPECT_EQ(reader.ReadFile(kGuid), Bytes(main));
        EXPECT_EQ(reader.ReadFile(std::string(kGuid) + ".0"), binary);
        // A file with no bytes is an empty vector, distinct from the nullopt of a file that does
        // not exist.
        EXPECT_EQ(reader.ReadFile("empty"), std::vector<uint8_t>());
        EXPECT_EQ(reader.ReadFile("absent"), std::nullopt);
    }
}

TEST(TStorageReader, FindsNamesIgnoringAsciiCaseOnly) {
    const auto image = ContainerWriter()
                           .Add("root", "r")
                           .Add("1F0A8E3C-6D4B-4C55-9A7E-0B2D3C4E5F60", "g")
                           .Add("Справочник", "s")
                           .Bytes();
    TStorageReader reader(image);
    EXPECT_EQ(reader.ReadFile("ROOT"), Bytes("r"));
    EXPECT_EQ(reader.ReadFile("Root"), Bytes("r"));
    EXPECT_EQ(reader.ReadFile(kGuid), Bytes("g"));
    EXPECT_EQ(reader.ReadFile("Справочник"), Bytes("s"));
    EXPECT_EQ(reader.ReadFile("СПРАВОЧНИК"), std::nullopt); // Cyrillic letters are not folded
    // A name must match in full; neither a shorter nor a longer one will do.
    EXPECT_EQ(reader.ReadFile("roo"), std::nullopt);
    EXPECT_EQ(reader.ReadFile("roots"), std::nullopt);
}

TEST(TStorageReader, DataThatDoesNotUnpackIsReturnedAsStored) {
    const std::string stored = "\xEF\xBB\xBF{2,stored text}";
    auto packed = fixtures::DeflateRaw(std::string_view("packed text"));
    // Dropping the last 3 bytes leaves a stream that starts well but does not finish. The part
    // already unpacked must not be returned.
    auto truncated = std::vector<uint8_t>(packed.begin(), packed.end() - 3);
    // Packed data goes in through plain Add: the reader has no mark to go by and finds out by
    // trying to unpack.
    const auto image =
        ContainerWriter().Add("stored", stored).Add("truncated", truncated).Add("packed", packed).Bytes();
    TStorageReader reader(image);
    EXPECT_EQ(reader.ReadFile("stored"), Bytes(stored));
    EXPECT_EQ(reader.ReadFile("truncated"), truncated);
    EXPECT_EQ(reader.ReadFile("packed"), Bytes("packed text"));
}

TEST(TStorageReader, OutputOverTheInflateLimitIsReturnedAsStored) {
    // 4 MiB of zeros pack into less than 8 KiB, so the size of the stored data gives no hint of
    // the output. The limit of 1 MiB below is a quarter of what comes out.
    const std::vector<uint8_t> zeros(4 << 20, 0);
    const auto bomb = fixtures::DeflateRaw(zeros, 9);
    ASSERT_LT(bomb.size(), 8192u);
    const auto image = ContainerWriter().Add("bomb", bomb).Bytes();

    TStorageReader limited(std::span<const uint8_t>(image), 1 << 20);
    // Going over the limit is treated like data that does not unpack: no error and no cut output,
    // just the stored bytes.
    EXPECT_EQ(limited.ReadFile("bomb"), bomb);
    TStorageReader unlimited{std::span<const uint8_t>(image)};
    EXPECT_EQ(unlimited.ReadFile("bomb"), zeros);
}

TEST(TStorageReader, EmptyDataChainGivesAnEmptyFile) {
    ContainerWriter writer;
    writer.Add(ContainerEntry{"nodata", {}, true, std::nullopt});
    const auto image = writer.Build();
    // Makes sure the writer gave the entry no data chain at all, which is different from a chain
    // of size 0.
    ASSERT_EQ(image.files[0].dataAddress, 0x7FFFFFFFu);
    TStorageReader reader(image.bytes);
    const auto file = reader.ReadFile("nodata");
    // The file is listed in the table, so it exists and is empty.
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(file->empty());
}

TEST(TStorageReader, PartialFileTableEntryIsAnUnnamedEmptyFile) {
    auto image = ContainerWriter().Add("a", "1").Add("b", "2").Bytes();
    // Grow the file table's data size from 24 to 29: five bytes of padding
    // become a partial entry.
    Patch(image, 16 + 2, fc::HexField(29));
    TStorageReader reader(image);
    EXPECT_EQ(reader.FilesMap().Count(), 3u);
    EXPECT_EQ(reader.ReadFile("a"), Bytes("1"));
    EXPECT_EQ(reader.ReadFile("b"), Bytes("2"));
    EXPECT_EQ(reader.ReadFile(""), std::vector<uint8_t>());
}

TEST(TStorageReader, LaterOfTwoFilesWithOneNameWins) {
    // The names differ only in case, so they count as one and the later entry replaces the
    // earlier.
    const auto image = ContainerWriter().Add("twin", "first").Add("other", "x").Add("TWIN", "second").Bytes();
    TStorageReader reader(image);
    EXPECT_EQ(reader.ReadFile("twin"), Bytes("second"));
}

TEST(TStorageReader, KeepsItsOwnCopyWhenGivenAVector) {
    auto image = ContainerWriter().Add("root", "text").Bytes();
    TStorageReader reader(std::move(image));
    // If the reader still looked into the caller's buffer, this would change what it reads.
    image.assign(100, 0); // the caller's variable is reused
    EXPECT_EQ(reader.ReadFile("root"), Bytes("text"));
}

TEST(TStorageReader, DamagedContainersFailConstruction) {
    const auto good = ContainerWriter().Add("root", "x").Add("main", "y").Build();
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    };
    // The second file's table entry starts at 16 + 31 + 12, and its first four bytes are the
    // header address; the patch makes it 0x1000FFFF, low byte first. That string needs its
    // explicit length because it contains a zero byte.
    const Case cases[] = {
        {"shorter than its header", [](auto& b) { b.resize(15); }, kMsgNoContainerHeader},
        {"no file table", [](auto& b) { b.resize(16); }, kMsgChainHeaderShort},
        {"file table header", [](auto& b) { b[16] = 'X'; }, kMsgChainHeaderFormat},
        {"file header chain", [&](auto& b) { Patch(b, good.files[1].headerAddress + 11, "nothex  "); },
         kMsgChainBlockSize},
        {"file header address beyond the end",
         [&](auto& b) { Patch(b, 16 + 31 + 12, std::string_view("\xFF\xFF\x00\x10", 4)); }, kMsgChainHeaderShort},
        {"file header looping",
         [&](auto& b) {
             // Offset 20 in a block header is the next address, so the block now names itself as
             // its successor.
             const uint32_t at = good.files[0].headerAddress;
             Patch(b, at + 20, fc::HexField(at));
         },
         kMsgChainLoop},
        {"file header size huge", [&](auto& b) { Patch(b, good.files[0].headerAddress + 2, "FFFFFFFF"); },
         kMsgChainDataTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, because the damage is done in place and the addresses come
        // from the undamaged container.
        auto bytes = good.bytes;
        c.damage(bytes);
        ExpectStorageError([&] { TStorageReader reader(bytes); }, c.message);
    }
}

TEST(TStorageReader, EntriesSharingOneHeaderChainAreRefused) {
    // Fifty file-table entries all naming one header chain: an honest
    // container never shares a chain, and reading it fifty times would cost
    // fifty times its size.
    constexpr uint32_t kEntries = 50;
    // The entries must name the header chain before it is written, so its address is worked out
    // first: 16 + 31 + 12 * 50 = 647. This holds only while the table chain has one block without
    // padding.
    constexpr uint32_t kHeaderAt = 16 + 31 + 12 * kEntries;
    std::vector<uint8_t> table;
    for (uint32_t i = 0; i < kEntries; ++i) Append(table, fc::FileTableEntry(kHeaderAt, 0x7FFFFFFF));
    std::vector<uint8_t> image = ContainerHeader();
    fc::AppendChain(image, table, {0, 1, false, false, 0});
    // Appends the chain and at the same time confirms the address worked out above; a mismatch
    // would make the entries point elsewhere and the test fail for another reason.
    ASSERT_EQ(fc::AppendChain(image, fc::FileHeader("x")), kHeaderAt);

    ExpectStorageError([&] { TStorageReader reader(image); }, kMsgChainsOverlap);
    ExpectStorageError([&] { FindContainerFile(image, "x"); }, kMsgChainsOverlap);

    // A few entries on one chain still fit within the container's size.
    std::vector<uint8_t> few = ContainerHeader();
    std::vector<uint8_t> twoEntries;
    // The table holds two entries of 12 bytes, so the header chain starts at 16 + 31 + 24 = 71.
    Append(twoEntries, fc::FileTableEntry(16 + 31 + 24, 0x7FFFFFFF));
    Append(twoEntries, fc::FileTableEntry(16 + 31 + 24, 0x7FFFFFFF));
    fc::AppendChain(few, twoEntries, {0, 1, false, false, 0});
    fc::AppendChain(few, fc::FileHeader("x"), {0, 1, false, false, 0});
    // The padding enlarges the container, so the one header chain counted twice still stays within
    // its size.
    few.resize(few.size() + 200, 0);
    TStorageReader reader(few);
    EXPECT_EQ(reader.FilesMap().Count(), 2u);
}

TEST(TStorageReader, FileHeaderOfOddSizeFailsConstruction) {
    std::vector<uint8_t> header = fc::FileHeader("root");
    // One extra byte leaves half a character at the end of the name.
    header.push_back(0);
    ContainerWriter writer;
    writer.Add(ContainerEntry{"root", Bytes("x"), false, header});
    const auto image = writer.Bytes();
    ExpectStorageError([&] { TStorageReader reader(image); }, kMsgNameRead);
}

TEST(TStorageReader, DamagedDataChainFailsReadFile) {
    struct Case {
        const char* what;
        const char* patch; // over the data chain's first block header, from offset 2
        const char* message;
    };
    // Each patch starts at the data size and runs on into the later fields. The second promises
    // 256 bytes from a single block of 16, and the third has sound sizes but a next address that
    // is not hexadecimal.
    const Case cases[] = {
        {"data size 0xFFFFFFFF in a small container", "FFFFFFFF FFFFFFFF", kMsgChainDataTooLarge},
        {"data size beyond its one block", "00000100 00000010", kMsgChainPastLastBlock},
        {"bad next address", "00000001 00000200 0000zzzz", kMsgChainNextBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 600 bytes of padding make the container larger than 256 bytes, so the second case
        // gets past the size check and fails on its blocks.
        auto image = ContainerWriter().Add("file", "x").Add("padding", std::string(600, 'p')).Build();
        Patch(image.bytes, image.files[0].dataAddress + 2, c.patch);
        // Construction succeeds although a data chain is damaged, because only the table and the
        // file headers are read here.
        TStorageReader reader(image.bytes);
        ExpectStorageError([&] { reader.ReadFile("file"); }, c.message);
        // Damage stays with its file: the others can still be read from the same reader after an
        // error.
        EXPECT_EQ(reader.ReadFile("padding"), Bytes(std::string(600, 'p')));
    }
}

TEST(FindContainerFile, ReturnsStoredBytesOfTheLastMatchIgnoringCase) {
    const auto packed = fixtures::DeflateRaw(std::string_view("main text"));
    const auto image =
        ContainerWriter().Add("root", "first root").Add(kGuid, packed).Add("ROOT", "second root").Bytes();
    EXPECT_EQ(FindContainerFile(image, "root"), Bytes("second root"));
    EXPECT_EQ(FindContainerFile(image, "1F0A8E3C-6D4B-4C55-9A7E-0B2D3C4E5F60"), packed); // not unpacked
    EXPECT_EQ(FindContainerFile(image, "missing"), std::nullopt);
}

TEST(FindContainerFile, UnreadableFileTableMeansNotFound) {
    auto image = ContainerWriter().Add("root", "x").Bytes();
    // Byte 29 is the CR that closes the table's block header. A malformed table counts as a
    // container without files.
    image[16 + 29] = 'X';
    EXPECT_EQ(FindContainerFile(image, "root"), std::nullopt);
    // Leaves 4 bytes of the table's 31-byte header, which is again not found rather than an error.
    image.resize(20);
    EXPECT_EQ(FindContainerFile(image, "root"), std::nullopt);
    // Now the 16-byte container header itself is incomplete, and that is an error.
    image.resize(10);
    ExpectStorageError([&] { FindContainerFile(image, "root"); }, kMsgNoContainerHeader);
}

TEST(FindContainerFile, DamageBehindTheFileTableIsAnError) {
    auto image = ContainerWriter().Add("root", "x").Build();
    // Replaces the CR LF that opens the data chain; the table and the file header stay readable,
    // so the name is still found.
    Patch(image.bytes, image.files[0].dataAddress, "--");
    ExpectStorageError([&] { FindContainerFile(image.bytes, "root"); }, kMsgChainHeaderFormat);
    // The damaged chain is not touched for a name that does not match it.
    EXPECT_EQ(FindContainerFile(image.bytes, "other"), std::nullopt);
}

TEST(TStorageReader, ServesAsAConfigFileSource) {
    const auto image = ContainerWriter().AddPacked("root", "{2,x,}").Bytes();
    TStorageReader reader(image);
    // Reading through the interface must unpack just as the reader itself does.
    IConfigFileSource& source = reader;
    EXPECT_EQ(source.ReadFile("root"), Bytes("{2,x,}"));
}

} // namespace
} // namespace morvane
