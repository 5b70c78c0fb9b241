#include "testdb/ContainerWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "testdb/Deflate.h"

namespace morvane::fixtures {
using namespace container;
namespace {

constexpr uint32_t kNone = 0x7FFFFFFF;
constexpr uint32_t kHeaderSize = 31;

std::vector<uint32_t> SplitSizes(std::size_t length, uint32_t parts) {
    parts = std::max<uint32_t>(parts, 1);
    std::vector<uint32_t> sizes(parts, uint32_t(length / parts));
    for (std::size_t i = 0; i < length % parts; ++i) ++sizes[i];
    return sizes;
}

// The chain's bytes when its first block lies at address.
std::vector<uint8_t> EncodeChain(std::span<const uint8_t> data, uint64_t address, const ContainerOptions& o) {
    const std::vector<uint32_t> parts = SplitSizes(data.size(), o.blocksPerChain);
    std::vector<uint8_t> out;
    std::size_t consumed = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const uint32_t area = last ? std::max(parts[i], o.defaultBlockSize) : parts[i];
        const uint64_t here = address + out.size();
        const uint32_t next = last ? kNone : uint32_t(here + kHeaderSize + area);
        const auto header = BlockHeader(uint32_t(data.size()), area, next, o);
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), data.begin() + consumed, data.begin() + consumed + parts[i]);
        out.insert(out.end(), area - parts[i], o.fill);
        consumed += parts[i];
    }
    return out;
}

} // namespace

namespace container {

void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

std::string HexField(uint32_t value, const ContainerOptions& options) {
    const char* digits = options.lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4) text[i] = digits[value & 15];
    if (options.spacePadded)
        for (int i = 0; i < 7 && text[i] == '0'; ++i) text[i] = ' ';
    return text;
}

std::vector<uint8_t> BlockHeader(uint32_t dataSize, uint32_t blockSize, uint32_t next,
                                 const ContainerOptions& options) {
    const std::string text = "\r\n" + HexField(dataSize, options) + " " + HexField(blockSize, options) + " " +
                             HexField(next, options) + " \r\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}

uint32_t AppendChain(std::vector<uint8_t>& image, std::span<const uint8_t> data, const ContainerOptions& options) {
    const auto address = uint32_t(image.size());
    const auto chain = EncodeChain(data, address, options);
    image.insert(image.end(), chain.begin(), chain.end());
    return address;
}

std::vector<uint8_t> Utf16Le(std::string_view s) {
    std::vector<uint8_t> out;
    auto put = [&](uint32_t unit) {
        out.push_back(uint8_t(unit));
        out.push_back(uint8_t(unit >> 8));
    };
    for (std::size_t i = 0; i < s.size();) {
        const auto b = uint8_t(s[i]);
        uint32_t cp;
        std::size_t len;
        if (b < 0x80) {
            cp = b;
            len = 1;
        } else if ((b >> 5) == 6) {
            cp = b & 0x1F;
            len = 2;
        } else if ((b >> 4) == 14) {
            cp = b & 0x0F;
            len = 3;
        } else if ((b >> 3) == 30) {
            cp = b & 0x07;
            len = 4;
        } else
            throw std::invalid_argument("not UTF-8");
        if (i + len > s.size()) throw std::invalid_argument("truncated UTF-8");
        for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (uint8_t(s[i + k]) & 0x3F);
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

std::vector<uint8_t> FileHeader(std::string_view utf8Name) {
    std::vector<uint8_t> out;
    // Creation and change times (any value: readers skip them), reserved word.
    for (uint32_t word : {0x9F2C4A10u, 0x0008D5E1u, 0x9F2C4A10u, 0x0008D5E1u, 0u}) PutLe32(out, word);
    const auto name = Utf16Le(utf8Name);
    out.insert(out.end(), name.begin(), name.end());
    PutLe32(out, 0);
    return out;
}

std::vector<uint8_t> FileTableEntry(uint32_t headerAddress, uint32_t dataAddress) {
    std::vector<uint8_t> out;
    PutLe32(out, headerAddress);
    PutLe32(out, dataAddress);
    PutLe32(out, kNone);
    return out;
}

} // namespace container

ContainerWriter& ContainerWriter::Add(ContainerEntry entry) {
    entries_.push_back(std::move(entry));
    return *this;
}

ContainerWriter& ContainerWriter::Add(std::string name, std::span<const uint8_t> data) {
    return Add(ContainerEntry{std::move(name), std::vector<uint8_t>(data.begin(), data.end()), false, std::nullopt});
}

ContainerWriter& ContainerWriter::Add(std::string name, std::string_view text) {
    return Add(ContainerEntry{std::move(name), std::vector<uint8_t>(text.begin(), text.end()), false, std::nullopt});
}

ContainerWriter& ContainerWriter::AddPacked(std::string name, std::string_view text) {
    return Add(ContainerEntry{std::move(name), DeflateRaw(text), false, std::nullopt});
}

ContainerImage ContainerWriter::Build() const {
    ContainerImage image;
    auto& out = image.bytes;
    PutLe32(out, kNone);
    PutLe32(out, options_.defaultBlockSize);
    out.insert(out.end(), 8, 0);

    // The file table's length depends only on the number of files, so its
    // chain can be sized first and filled once the files are placed.
    const std::vector<uint8_t> placeholder(12 * entries_.size());
    const std::size_t tableLength = EncodeChain(placeholder, 16, options_).size();
    out.resize(16 + tableLength);

    std::vector<uint8_t> table;
    for (const ContainerEntry& e : entries_) {
        ContainerPlacement p;
        p.headerAddress = AppendChain(out, e.rawHeader ? *e.rawHeader : FileHeader(e.name), options_);
        p.dataAddress = e.noDataChain ? kNone : AppendChain(out, e.data, options_);
        const auto entry = FileTableEntry(p.headerAddress, p.dataAddress);
        table.insert(table.end(), entry.begin(), entry.end());
        image.files.push_back(p);
    }
    const auto tableChain = EncodeChain(table, 16, options_);
    std::memcpy(out.data() + 16, tableChain.data(), tableChain.size());
    return image;
}

} // namespace morvane::fixtures
