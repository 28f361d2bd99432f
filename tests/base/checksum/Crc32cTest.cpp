/*
 * Compares the CRC-32C function in use with the portable one, which serves as the reference once
 * both have matched known values. Random data is then cut into pieces of many lengths and starts,
 * and into two parts whose checksums are chained.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/checksum/Crc32c.h"

namespace base::checksum {
namespace {

// The span only refers to the string, so the string has to outlive it.
std::span<const std::byte> bytes(const std::string& s) {
    return std::as_bytes(std::span(s.data(), s.size()));
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::string randomText(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string data(size, '\0');
    for (auto& ch : data) ch = static_cast<char>(gen());
    return data;
}

TEST(Crc32cTest, KnownValues) {
    struct Case {
        std::string text;
        std::uint32_t crc;
    } cases[] = {{"", 0u},
                 {"123456789", 0xE3069283u},
                 {std::string(32, '\0'), 0x8A9136AAu},
                 {std::string(32, '\xFF'), 0x62A8AB43u}};
    for (auto& c : cases) {
        EXPECT_EQ(crc32c(0, bytes(c.text)), c.crc) << c.text.size();
        EXPECT_EQ(crc32cPortable(0, bytes(c.text)), c.crc) << c.text.size();
    }
}

TEST(Crc32cTest, IncrementalAndAcceleratedAgreeWithThePortableForm) {
    const std::string data = randomText(10'007, 3);
    auto whole = crc32cPortable(0, bytes(data));
    EXPECT_EQ(crc32c(0, bytes(data)), whole);
    // The splits 0 and 10,007 leave one part empty, which must hand the running value on
    // unchanged.
    for (std::size_t split : {0u, 1u, 7u, 8u, 4999u, 10'007u}) {
        auto all = bytes(data);
        auto first = crc32c(0, all.first(split));
        EXPECT_EQ(crc32c(first, all.subspan(split)), whole) << split;
        EXPECT_EQ(crc32cPortable(crc32cPortable(0, all.first(split)), all.subspan(split)), whole) << split;
    }
}

// Every length up to a few small blocks and every misaligned start, then lengths around the large blocks, each
// from a running value that is not zero.
TEST(Crc32cTest, AgreesWithThePortableFormOnEveryLengthAndStart) {
    const std::string data = randomText(70'000, 11);
    const auto all = bytes(data);
    for (std::size_t start = 0; start < 8; ++start) {
        for (std::size_t length = 0; length <= 1100; ++length) {
            const auto piece = all.subspan(start, length);
            ASSERT_EQ(crc32c(0x12345678u, piece), crc32cPortable(0x12345678u, piece))
                << "start " << start << ", length " << length;
        }
    }
    // The furthest piece ends at 7 + 69,990 = 69,997, still inside the 70,000 bytes; larger values
    // here need longer data.
    for (std::size_t length : {12'287u, 12'288u, 12'289u, 13'056u, 24'576u + 767u, 65'536u, 69'990u}) {
        for (std::size_t start : {0u, 3u, 7u}) {
            const auto piece = all.subspan(start, length);
            ASSERT_EQ(crc32c(0xFFFFFFFFu, piece), crc32cPortable(0xFFFFFFFFu, piece))
                << "start " << start << ", length " << length;
        }
    }
}

}  // namespace
}  // namespace base::checksum
