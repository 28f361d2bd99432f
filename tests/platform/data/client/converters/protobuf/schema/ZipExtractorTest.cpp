#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/data/client/converters/protobuf/BundleFixtures.h"
#include "platform/data/client/converters/protobuf/schema/ZipExtractor.h"

namespace {

using ostrel::platform::data::client::converters::protobuf::schema::ZipExtractor;
namespace bundles = qev::test::bundles;

// Sets the uncompressed size that the archive's local and central headers claim for every entry.
void claimSize(std::vector<std::byte>& archive, std::uint32_t size) {
    auto put = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i) archive[at + static_cast<std::size_t>(i)] = std::byte((size >> (8 * i)) & 0xFF);
    };
    for (std::size_t i = 0; i + 46 <= archive.size(); ++i) {
        const auto b = [&](std::size_t k) { return std::to_integer<unsigned>(archive[i + k]); };
        if (b(0) != 'P' || b(1) != 'K') continue;
        if (b(2) == 3 && b(3) == 4) put(i + 22);  // local file header
        if (b(2) == 1 && b(3) == 2) put(i + 24);  // central directory header
    }
}

TEST(ZipExtractorTest, OnlyTheNamedEntriesAreKeptAndTheFirstOfANameWins) {
    const auto archive = bundles::renamed(bundles::zipBytes({{"a.txt", "first a", std::nullopt},
                                                             {"skip.bin", std::string(100000, 'z'), std::nullopt},
                                                             {"A.txt", "second a", std::nullopt},
                                                             {"dir/b.txt", "b", std::nullopt}}),
                                          "A.txt", "a.txt");
    const auto found = ZipExtractor::extractFiles(archive, {"a.txt", "dir/b.txt", "absent"});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(bundles::textOf(found.at("a.txt")), "first a");
    EXPECT_EQ(bundles::textOf(found.at("dir/b.txt")), "b");
    EXPECT_TRUE(ZipExtractor::extractFiles(archive, {"b.txt"}).empty());  // full names only
}

TEST(ZipExtractorTest, BytesThatAreNoArchiveHoldNothing) {
    EXPECT_TRUE(ZipExtractor::extractFiles({}, {"a"}).empty());
    EXPECT_TRUE(ZipExtractor::extractFiles(bundles::bytesOf("PK but nothing more"), {"a"}).empty());
}

TEST(ZipExtractorTest, EntriesBeyondTheCapAreRefusedWhetherClaimedOrInflated) {
    const std::string zeros(2 * 1024 * 1024, '\0');  // deflates to a few kilobytes
    const auto bomb = bundles::zipBytes({{"META-INF/layer.fds", zeros, std::nullopt}});
    ASSERT_LT(bomb.size(), 64u * 1024);
    // Inflates to more than a cap of 1 MiB; the claim says so first.
    EXPECT_THROW(ZipExtractor::extractFiles(bomb, {"META-INF/layer.fds"}, 1024 * 1024), std::invalid_argument);
    try {
        ZipExtractor::extractFiles(bomb, {"META-INF/layer.fds"}, 1024 * 1024);
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "The schema bundle entry META-INF/layer.fds is larger than 1048576 bytes");
    }
    // Claims 4 GiB: refused under the default cap before anything is inflated.
    auto claimsMore = bundles::zipBytes({{"META-INF/layer.fds", "small", std::nullopt}});
    claimSize(claimsMore, 0xFFFFFFF0u);
    try {
        ZipExtractor::extractFiles(claimsMore, {"META-INF/layer.fds"});
        ADD_FAILURE() << "no failure";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "The schema bundle entry META-INF/layer.fds is larger than 268435456 bytes");
    }
    // Claims 10 bytes but inflates to 2 MiB: never more than the cap is held.
    auto claimsLess = bomb;
    claimSize(claimsLess, 10);
    EXPECT_THROW(ZipExtractor::extractFiles(claimsLess, {"META-INF/layer.fds"}, 1024 * 1024), std::invalid_argument);
    // Entries not asked for are never inflated, whatever their size.
    EXPECT_TRUE(ZipExtractor::extractFiles(claimsMore, {"other"}).empty());
}

}  // namespace
