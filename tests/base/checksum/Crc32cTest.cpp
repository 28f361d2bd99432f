#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/checksum/Crc32c.h"

namespace base::checksum {
namespace {

std::span<const std::byte> bytes(const std::string& s) {
    return std::as_bytes(std::span(s.data(), s.size()));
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
    std::mt19937 gen(3);
    std::string data(10'007, '\0');
    for (auto& ch : data) ch = static_cast<char>(gen());
    auto whole = crc32cPortable(0, bytes(data));
    EXPECT_EQ(crc32c(0, bytes(data)), whole);
    for (std::size_t split : {0u, 1u, 7u, 8u, 4999u, 10'007u}) {
        auto all = bytes(data);
        auto first = crc32c(0, all.first(split));
        EXPECT_EQ(crc32c(first, all.subspan(split)), whole) << split;
        EXPECT_EQ(crc32cPortable(crc32cPortable(0, all.first(split)), all.subspan(split)), whole) << split;
    }
}

}  // namespace
}  // namespace base::checksum
