/*
 * Makes input bytes, assembles container images from them and checks the errors that reading them
 * raises. A test typically starts with ContainerHeader, grows the image with Append and damages
 * chosen places with Patch.
 */
#pragma once
// Small helpers shared by the storage tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "testdb/ContainerWriter.h"
#include "storage/StorageException.h"

namespace morvane::test {

namespace fx = morvane::fixtures;

inline std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

inline std::vector<uint8_t> RandomBytes(std::size_t n, uint32_t seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> out(n);
    // Keeps the low byte of each generator output. The mt19937 sequence is fixed by the C++
    // standard, so a seed gives the same bytes on every platform.
    for (auto& b : out) b = uint8_t(gen());
    return out;
}

// A 16-byte container header with no free block.
inline std::vector<uint8_t> ContainerHeader() {
    std::vector<uint8_t> out;
    fx::container::PutLe32(out, 0x7FFFFFFF);
    fx::container::PutLe32(out, 0x200);
    // The two numbers fill 8 bytes, and the resize adds the other 8 as zeros.
    out.resize(16, 0);
    return out;
}

inline void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

inline void Patch(std::vector<uint8_t>& image, std::size_t at, std::string_view text) {
    // Overwrites in place and never grows the image, so at + text.size() must not exceed
    // image.size().
    std::memcpy(image.data() + at, text.data(), text.size());
}

// Runs f and checks that it throws EStorageException with exactly message.
inline void ExpectStorageError(const std::function<void()>& f, std::string_view message) {
    try {
        f();
        ADD_FAILURE() << "no EStorageException, expected: " << message;
    } catch (const EStorageException& e) {
        EXPECT_EQ(std::string_view(e.what()), message);
    }
}

} // namespace morvane::test
