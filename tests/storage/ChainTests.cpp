// Block chains, file-table entries and file headers of the container.
#include <gtest/gtest.h>

#include "storage/ChainInFile.h"
#include "storage/DirRecord.h"
#include "tests/storage/StorageTestSupport.h"

namespace morvane {
namespace {

using namespace test;
namespace fc = fixtures::container;

// Checks the lowest layers of the container format on images put together in memory: block chains
// first, then the file-table entries and file headers read through them, and last the container's
// own header. A chain is made from an image and a first address; ReadBlockHeaders must run before
// sizes, seeks or reads, and it already refuses malformed headers and loops, while a lack of data
// shows only on reading or seeking. The address 0x7FFFFFFF ends a chain or stands for none. Most
// images are a 16-byte container header followed by blocks, each a 31-byte text header and its
// data area.
constexpr uint32_t kNone = 0x7FFFFFFF;

// Container header plus one chain holding data; returns the chain's address.
uint32_t ImageWithChain(std::vector<uint8_t>& image, const std::vector<uint8_t>& data,
                        const fixtures::ContainerOptions& options = {}) {
    // Whatever the image held before is replaced, so a caller can reuse the variable; the chain
    // starts right behind the container header.
    image = ContainerHeader();
    return fc::AppendChain(image, data, options);
}

TEST(ChainInFile, FirstAddress7FFFFFFFIsAnEmptyChain) {
    const std::vector<uint8_t> image = ContainerHeader();
    TChainInFile chain(image, kNone);
    chain.ReadBlockHeaders();
    EXPECT_TRUE(chain.Blocks().empty());
    EXPECT_EQ(chain.DataSize(), 0u);
    std::vector<uint8_t> buffer(10, 0xAA);
    // A read at the end reports 0 bytes instead of failing, which lets callers loop until they get
    // 0.
    EXPECT_EQ(chain.Read(buffer), 0u);
    EXPECT_TRUE(chain.ReadAll().empty());
}

TEST(ChainInFile, JoinsBlocksInOrderAndCutsAtDataSize) {
    struct Case {
        const char* what;
        fixtures::ContainerOptions options;
        std::size_t length;
        std::size_t blocks;
    };
    // In the last case 2 bytes are spread over 4 blocks, so at least two blocks carry no data and
    // reading has to step across them without taking them for the end.
    const Case cases[] = {
        {"one block, data ends inside its area", {0x200, 1, false, false, 0xEE}, 100, 1},
        {"three blocks", {0x200, 3, false, false, 0xEE}, 1000, 3},
        {"spaces and lower case", {0x200, 4, true, true, 0xEE}, 777, 4},
        {"areas exactly full", {0, 5, false, false, 0xEE}, 1000, 5},
        {"more blocks than bytes", {0x10, 4, true, false, 0xEE}, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto data = RandomBytes(c.length, 7);
        std::vector<uint8_t> image;
        const uint32_t at = ImageWithChain(image, data, c.options);
        image.insert(image.end(), 64, 0xEE); // bytes behind the chain are never data
        TChainInFile chain(image, at);
        chain.ReadBlockHeaders();
        EXPECT_EQ(chain.Blocks().size(), c.blocks);
        EXPECT_EQ(chain.Blocks().front().Address, at);
        EXPECT_EQ(chain.DataSize(), c.length);
        EXPECT_EQ(chain.ReadAll(), data);

        // Small pieces across block edges give the same bytes.
        chain.Seek(0);
        std::vector<uint8_t> pieces;
        // 7 does not divide the lengths evenly: 1000 bytes come as 142 full pieces and one of 6,
        // so the returned count, not the buffer size, says how much to keep.
        std::vector<uint8_t> piece(7);
        for (std::size_t n; (n = chain.Read(piece)) > 0;) pieces.insert(pieces.end(), piece.begin(), piece.begin() + n);
        EXPECT_EQ(pieces, data);
    }
}

TEST(ChainInFile, SeekThenReadGivesTheRestOfTheData) {
    const auto data = RandomBytes(900, 3);
    std::vector<uint8_t> image;
    const uint32_t at = ImageWithChain(image, data, {0x200, 3, false, false, 0}); // areas 300, 300, 300
    TChainInFile chain(image, at);
    chain.ReadBlockHeaders();
    // The positions sit on and beside the block edges at 300 and 600. 899 leaves one byte, and
    // 900, the end itself, is a valid position with nothing left.
    for (uint32_t p : {0u, 1u, 299u, 300u, 301u, 600u, 899u, 900u}) {
        SCOPED_TRACE(p);
        chain.Seek(p);
        EXPECT_EQ(chain.Position(), p);
        // Larger than the data, so the read comes back short and the buffer is cut to the count it
        // returned.
        std::vector<uint8_t> rest(1000);
        rest.resize(chain.Read(rest));
        EXPECT_EQ(rest, std::vector<uint8_t>(data.begin() + p, data.end()));
    }
    // One past the end is the first position refused.
    ExpectStorageError([&] { chain.Seek(901); }, kMsgChainSeek);
}

TEST(ChainInFile, DataSizeOfLaterBlocksIsIgnored) {
    const auto data = RandomBytes(600, 5);
    std::vector<uint8_t> image;
    const uint32_t at = ImageWithChain(image, data, {0x200, 2, false, false, 0});
    TChainInFile probe(image, at);
    probe.ReadBlockHeaders();
    // Offset 2 in a block header is the data size. The text put there is not hexadecimal, so
    // reading would fail if this field of the second block were parsed.
    Patch(image, probe.Blocks()[1].Address + 2, "zzzzzzzz");
    TChainInFile chain(image, at);
    chain.ReadBlockHeaders();
    EXPECT_EQ(chain.ReadAll(), data);
}

TEST(ChainInFile, DamagedBlockHeaderNamesTheField) {
    struct Case {
        std::size_t offset;
        const char* text;
        const char* message;
    };
    // Offsets in the 31-byte header: CR LF at 0, data size at 2, block size at 11, next address at
    // 20, each eight digits and a space, then CR LF at 29. A bad separator is reported under the
    // field before it, so offset 10 counts as the data size and 28 as the next address. The last
    // patch puts G at 2 and H at 11, damaging both sizes at once.
    const Case cases[] = {
        {0, "\n", kMsgChainHeaderFormat}, {1, "\r", kMsgChainHeaderFormat},
        {29, " ", kMsgChainHeaderFormat}, {30, "\r", kMsgChainHeaderFormat},
        {2, "G", kMsgChainDataSize},      {9, "x", kMsgChainDataSize},
        {10, "-", kMsgChainDataSize}, // separator
        {5, "\xD0", kMsgChainDataSize},   {11, "g", kMsgChainBlockSize},
        {19, "_", kMsgChainBlockSize},    {20, "+", kMsgChainNextBlock},
        {28, "\t", kMsgChainNextBlock},   {2, "G        H", kMsgChainBlockSize}, // the block size is checked first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " " << c.message);
        std::vector<uint8_t> image;
        const uint32_t at = ImageWithChain(image, Bytes("data"));
        Patch(image, at + c.offset, c.text);
        TChainInFile chain(image, at);
        ExpectStorageError([&] { chain.ReadBlockHeaders(); }, c.message);
    }
}

TEST(ChainInFile, BlockBeyondTheContainerIsAShortHeader) {
    std::vector<uint8_t> image;
    ImageWithChain(image, Bytes("data"));
    // The first address leaves no bytes and the second leaves 30, one less than a header.
    // 0x7FFFFFFE is one below the end mark and so counts as an ordinary address.
    for (uint64_t at : {uint64_t(image.size()), uint64_t(image.size() - 30), uint64_t(0x7FFFFFFE)}) {
        SCOPED_TRACE(at);
        TChainInFile chain(image, uint32_t(at));
        ExpectStorageError([&] { chain.ReadBlockHeaders(); }, kMsgChainHeaderShort);
    }
    // The same when a next address points there.
    std::vector<uint8_t> linked = ContainerHeader();
    // The image ends at 16 + 31 + 4 = 51, far before the next address 0x1000.
    Append(linked, fc::BlockHeader(4, 4, 0x1000));
    Append(linked, Bytes("data"));
    TChainInFile chain(linked, 16);
    ExpectStorageError([&] { chain.ReadBlockHeaders(); }, kMsgChainHeaderShort);
}

TEST(ChainInFile, ChainThatComesBackToABlockIsRefused) {
    struct Case {
        const char* what;
        uint32_t nextOfFirst;
        uint32_t nextOfSecond;
    };
    // First block at 16, second at 16 + 31 + 4 = 51.
    const Case cases[] = {
        {"block points at itself", 16, kNone},
        {"two blocks point at each other", 51, 16},
        {"second block points at itself", 51, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> image = ContainerHeader();
        // The data size of 8 is shared by two areas of 4, so apart from the next addresses the
        // chain is well formed.
        Append(image, fc::BlockHeader(8, 4, c.nextOfFirst));
        Append(image, Bytes("abcd"));
        Append(image, fc::BlockHeader(0, 4, c.nextOfSecond));
        Append(image, Bytes("efgh"));
        TChainInFile chain(image, 16);
        ExpectStorageError([&] { chain.ReadBlockHeaders(); }, kMsgChainLoop);
    }
}

TEST(ChainInFile, MoreBlocksThanTheContainerHoldsIsRefused) {
    // Overlapping headers 29 bytes apart (each one's closing CR LF opens the
    // next): all addresses differ, yet no honest container holds that many.
    constexpr uint32_t kBlocks = 200;
    std::vector<uint8_t> image = ContainerHeader();
    // The last header starts at 16 + 29 * 199 = 5787 and ends at 5818, the exact image size.
    image.resize(16 + 29 * (kBlocks - 1) + 31);
    for (uint32_t i = 0; i < kBlocks; ++i) {
        const uint32_t at = 16 + 29 * i;
        const auto header = fc::BlockHeader(0, 0, i + 1 < kBlocks ? at + 29 : kNone);
        // The opening CR LF of each header overwrites the closing CR LF of the one before with the
        // same bytes, so the overlap damages neither.
        std::copy(header.begin(), header.end(), image.begin() + at);
    }
    // 5818 / 31 = 187 headers would fit side by side, fewer than the 200 linked here. If this did
    // not hold, the test would no longer reach the block limit.
    ASSERT_LT(image.size() / 31, kBlocks);
    TChainInFile chain(image, 16);
    ExpectStorageError([&] { chain.ReadBlockHeaders(); }, kMsgChainTooLong);

    // A short run of the same overlapping blocks is still read.
    std::vector<uint8_t> shortRun = ContainerHeader();
    Append(shortRun, fc::BlockHeader(0, 0, 16 + 29));
    // Cuts the closing CR LF so that the next header supplies it. The image ends up 45 + 31 = 76
    // bytes long, room for two headers side by side, and the chain has two blocks.
    shortRun.resize(16 + 29);
    Append(shortRun, fc::BlockHeader(0, 0, kNone));
    TChainInFile two(shortRun, 16);
    two.ReadBlockHeaders();
    EXPECT_EQ(two.Blocks().size(), 2u);
}

TEST(ChainInFile, DataSizeLargerThanTheContainerFailsBeforeAllocating) {
    std::vector<uint8_t> image = ContainerHeader();
    Append(image, fc::BlockHeader(0xFFFFFFFF, 0xFFFFFFFF, kNone));
    image.resize(1024, 0);
    TChainInFile chain(image, 16);
    // Reading the headers accepts the huge size; it is refused only when ReadAll needs room for
    // the data.
    chain.ReadBlockHeaders();
    EXPECT_EQ(chain.DataSize(), 0xFFFFFFFFu);
    ExpectStorageError([&] { chain.ReadAll(); }, kMsgChainDataTooLarge);
}

TEST(ChainInFile, BlocksHoldingLessThanTheDataSizeFailCleanly) {
    // 300 bytes promised, two blocks of 100 present.
    std::vector<uint8_t> image = ContainerHeader();
    // The second block follows at 16 + 31 + 100 = 147.
    Append(image, fc::BlockHeader(300, 100, 16 + 131));
    image.resize(image.size() + 100, 'a');
    Append(image, fc::BlockHeader(0, 100, kNone));
    image.resize(image.size() + 100, 'b');
    // Without this tail the image would be 278 bytes, smaller than the 300 promised, and the size
    // check could answer before the blocks run out. The tail belongs to no block, so its bytes
    // must not turn up as data.
    image.resize(image.size() + 400, 'c');
    TChainInFile chain(image, 16);
    chain.ReadBlockHeaders();
    std::vector<uint8_t> first(200);
    // The first 200 bytes are really there, so a read that stops at them succeeds.
    EXPECT_EQ(chain.Read(first), 200u);
    EXPECT_EQ(first[199], 'b');
    ExpectStorageError([&] { chain.ReadAll(); }, kMsgChainPastLastBlock);
    // 250 lies within the data size but behind the 200 bytes the blocks hold.
    ExpectStorageError([&] { chain.Seek(250); }, kMsgChainPastLastBlock);
}

TEST(ChainInFile, DataAreaCutByTheContainerEndFailsToRead) {
    // The container is larger than the data size, but the block sits at its end.
    std::vector<uint8_t> image = ContainerHeader();
    image.resize(316, 0);
    // The area claims 512 bytes and the data 256, but only 50 follow. The image is 316 + 31 + 50 =
    // 397 bytes, so the data size alone looks possible and the failure comes from the read itself.
    Append(image, fc::BlockHeader(0x100, 0x200, kNone));
    image.resize(image.size() + 50, 'x');
    ASSERT_GT(image.size(), 0x100u);
    TChainInFile chain(image, 316);
    chain.ReadBlockHeaders();
    ExpectStorageError([&] { chain.ReadAll(); }, kMsgChainReadPortion);
}

TEST(TDirRecord, ReadsEntriesAndLeavesAPartialOneUnread) {
    std::vector<uint8_t> table;
    Append(table, fc::FileTableEntry(0x100, 0x200));
    Append(table, fc::FileTableEntry(0x300, kNone));
    Append(table, Bytes("\x01\x02\x03\x04\x05"));
    std::vector<uint8_t> image;
    const uint32_t at = ImageWithChain(image, table);
    TChainInFile chain(image, at);
    chain.ReadBlockHeaders();

    TDirRecord a, b, partial;
    ASSERT_TRUE(a.ReadFrom(chain));
    ASSERT_TRUE(b.ReadFrom(chain));
    // The two reads before took 12 bytes each, leaving 5. That gives false rather than an error,
    // and the fields hold the end mark instead of the leftover bytes.
    EXPECT_FALSE(partial.ReadFrom(chain));
    EXPECT_EQ(a.HeaderAddress, 0x100u);
    EXPECT_EQ(a.DataAddress, 0x200u);
    EXPECT_EQ(a.Reserved, kNone);
    EXPECT_EQ(b.HeaderAddress, 0x300u);
    EXPECT_EQ(b.DataAddress, kNone);
    EXPECT_EQ(partial.HeaderAddress, kNone);
    EXPECT_EQ(partial.DataAddress, kNone);
    EXPECT_EQ(partial.Reserved, kNone);
}

// Header-chain data of exactly size bytes: 20 bytes, then UTF-16 "ABCDEFGH...".
std::vector<uint8_t> HeaderOfSize(std::size_t size) {
    std::vector<uint8_t> header(20, 0x55);
    Append(header, fc::Utf16Le("ABCDEFGHIJKLMNOP"));
    // Cuts or pads to the exact size, so a short header may end within the text or even before it.
    header.resize(size, 0);
    return header;
}

TEST(TFileHeader, NameLengthFollowsTheHeaderSize) {
    struct Case {
        std::size_t size;
        const char* name;
        bool oddSize;
    };
    // The name runs from byte 20 up to 4 bytes before the end, whatever those 4 hold: size 36
    // leaves 12 bytes, or six characters. Size 27 leaves 3, giving A and an odd byte, which is the
    // error.
    const Case cases[] = {
        {0, "", false},   {20, "", false}, {23, "", false}, // under 24: no name, no error
        {24, "", false},  {25, "", true},                   // 24 and 25 give no characters
        {26, "A", false}, {27, "A", true}, {36, "ABCDEF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> image;
        const uint32_t at = ImageWithChain(image, HeaderOfSize(c.size));
        TChainInFile chain(image, at);
        chain.ReadBlockHeaders();
        TFileHeader header;
        if (c.oddSize)
            ExpectStorageError([&] { header.ReadFrom(chain); }, kMsgNameRead);
        else
            header.ReadFrom(chain);
        // Checked after a failure as well: the whole characters read before the odd byte are kept
        // in Name.
        EXPECT_EQ(header.Name, c.name);
    }
}

TEST(TFileHeader, NamesOutsideAsciiAreKeptAsUtf8) {
    // The old code page kept only the low byte of each character; the
    // program keeps text as UTF-8, so the UTF-16 name is decoded in full.
    struct Case {
        std::vector<uint8_t> utf16;
        std::string name;
    };
    // A valid surrogate pair becomes one four-byte UTF-8 character. A lone half becomes a question
    // mark and does not swallow the unit after it, so the A survives.
    const Case cases[] = {
        {fc::Utf16Le("Справочник.Номенклатура"), "Справочник.Номенклатура"},
        {fc::Utf16Le("日本語"), "日本語"},
        {fc::Utf16Le("a\xF0\x9F\x98\x80z"), "a\xF0\x9F\x98\x80z"}, // surrogate pair
        {{0x3D, 0xD8, 0x41, 0x00}, "?A"},                          // lone high surrogate
        {{0x00, 0xDC}, "?"},                                       // lone low surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> data(20, 0);
        Append(data, c.utf16);
        // The last 4 bytes of a header are not part of the name; without them the final characters
        // would be lost.
        data.resize(data.size() + 4, 0);
        std::vector<uint8_t> image;
        const uint32_t at = ImageWithChain(image, data);
        TChainInFile chain(image, at);
        chain.ReadBlockHeaders();
        TFileHeader header;
        header.ReadFrom(chain);
        EXPECT_EQ(header.Name, c.name);
    }
}

TEST(TStorageFileHeader, ReadsFreeBlockAndBlockSize) {
    std::vector<uint8_t> image = ContainerHeader();
    TStorageFileHeader header;
    header.ReadFrom(image);
    EXPECT_EQ(header.FreeBlock, kNone);
    EXPECT_EQ(header.BlockSize, 0x200u);
    // One byte less than the 16-byte header is refused.
    image.resize(15);
    ExpectStorageError([&] { header.ReadFrom(image); }, kMsgNoContainerHeader);
}

} // namespace
} // namespace morvane
