/*
 * Checks the Metadata value records without a database: which partitions can be constructed, how
 * changed copies are made, and how records compare, hash and print. The partition test feeds a
 * table of inputs to one constructor call and compares whole exception messages, so both the
 * wording and the order of the checks are pinned. The copy test then shows that with() runs the
 * same checks again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "MetadataTestSupport.h"

namespace metadata_records_test {

using namespace metadata_test;

namespace {

// A handle or checksum of std::nullopt means that none is given, which is accepted; a given text
// is checked.
struct PartitionCase {
    std::string name;
    std::string partition;
    std::optional<std::string> handle;
    std::optional<std::string> checksum;
    std::string refusal;  // empty: accepted
};

const std::string prefix = "requirement failed: ";

}  // namespace

TEST(MetadataRecordsTest, PartitionChecksItsIdHandleAndChecksumOnEveryConstruction) {
    const std::string idRule = "Partition ID may only contain a-z, A-Z, 0-9, ., _ and '-' characters. Partition ID: ";
    const std::string handleRule =
        "DataHandle may only contain a-z, A-Z-, 0-9, . and '-' characters, dataHandle given: ";
    const std::string tooLong = "Partition ID too long (500 characters maximum)";
    // The row with 599 letters and a space has 600 characters and breaks two rules, and the length
    // message must win. An underscore passes in an id but not in a handle. The checksum 0g has an
    // even length, so it gets as far as the digit check.
    const std::vector<PartitionCase> cases{
        {"500 characters", std::string(500, 'a'), std::nullopt, std::nullopt, ""},
        {"501 characters", std::string(501, 'a'), std::nullopt, std::nullopt, tooLong},
        {"length before characters", std::string(599, 'a') + " ", std::nullopt, std::nullopt, tooLong},
        {"empty id", "", std::nullopt, std::nullopt, "Empty partition ID are not allowed"},
        {"all allowed", "aZ09._-", std::nullopt, std::nullopt, ""},
        {"single dash", "-", std::nullopt, std::nullopt, ""},
        {"slash", "a/b", std::nullopt, std::nullopt, idRule + "a/b"},
        {"space", "a b", std::nullopt, std::nullopt, idRule + "a b"},
        {"colon", "a:b", std::nullopt, std::nullopt, idRule + "a:b"},
        {"accented", "\xc3\xa9t\xc3\xa9", std::nullopt, std::nullopt, idRule + "\xc3\xa9t\xc3\xa9"},
        {"empty handle", "p", "", std::nullopt, ""},
        {"handle with slash", "p", "a/b", std::nullopt, handleRule + "a/b"},
        {"handle with underscore", "p", "a_b", std::nullopt, handleRule + "a_b"},
        {"empty checksum", "p", "h", "", "Invalid empty hexadecimal string."},
        {"odd checksum", "p", "h", "abc", "Hexadecimal string must have an even number of characters"},
        {"non-hex checksum", "p", "h", "0g", "Invalid hexadecimal string on [0g]"},
        {"upper checksum", "p", "h", "0AFF", ""},
        {"lower checksum", "p", "h", "0aff", ""},
        {"mixed checksum", "p", "h", "0aFf", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The crc is not hexadecimal in any row, so the accepted rows also prove that it goes
        // unchecked.
        auto make = [&] { return Metadata::Partition("l", c.partition, 1, c.handle, c.checksum, "not hex !"); };
        if (c.refusal.empty()) {
            EXPECT_NO_THROW(make());
        } else {
            EXPECT_EQ(failure<std::invalid_argument>(make), prefix + c.refusal);
        }
    }
}

TEST(MetadataRecordsTest, CopiesAreCheckedAgainAndOtherFieldsAreNot) {
    const Metadata::Partition partition("", "p", -7, "h", std::nullopt, "zz", -1, -2, at(5));
    EXPECT_EQ(partition.layer(), "");
    EXPECT_EQ(partition.size(), -1);
    const auto moved = partition.with([](Metadata::Partition::Fields& f) { f.timestamp = at(9); });
    EXPECT_EQ(moved.timestamp(), at(9));
    EXPECT_NE(moved, partition);
    // A copy can't be used to slip in an id that the constructor refuses.
    EXPECT_EQ(failure<std::invalid_argument>(
                  [&] { partition.with([](Metadata::Partition::Fields& f) { f.partition = "a/b"; }); }),
              prefix + "Partition ID may only contain a-z, A-Z, 0-9, ., _ and '-' characters. Partition ID: a/b");
    // Printed after both with() calls, the original still has its old timestamp 5 and id p: the
    // edits work on separate fields.
    EXPECT_EQ(partition.toString(), "Partition(,p,-7,h,None,zz,-1,-2,5)");
}

TEST(MetadataRecordsTest, DependenciesCompareByAllFieldsAndHashAlike) {
    using ostrel::zri::ZRI;
    // The text after the fourth part is kept whole, colons included, so parsing gives the same ZRI
    // as the five-part constructor.
    const Metadata::Dependency a{3, ZRI::fromString("zri:p:data::acct:cat:with:colons"), 7, true};
    const Metadata::Dependency same{3, ZRI("p", "data", "", "acct", "cat:with:colons"), 7, true};
    const Metadata::Dependency indirect{3, a.zri, 7, false};
    EXPECT_EQ(a, same);
    EXPECT_EQ(std::hash<Metadata::Dependency>()(a), std::hash<Metadata::Dependency>()(same));
    EXPECT_NE(a, indirect);
    // Three records go in and two stay: the equal pair collapses, while the differing direct flag
    // keeps the third apart.
    std::unordered_set<Metadata::Dependency> set{a, same, indirect};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(a.toString(), "Dependency(3,zri:p:data::acct:cat:with:colons,7,true)");
}

TEST(MetadataRecordsTest, NewVersionWithoutLayersOrUserIsValid) {
    const Metadata::NewVersion version{0, at(1), std::nullopt, "t", {}};
    EXPECT_EQ(version.toString(), "NewVersion(0,1,None,t,[])");
    // A time before the epoch must survive the round trip with its sign.
    EXPECT_EQ(Metadata::toMillis(Metadata::fromMillis(-1234)), -1234);
}

}  // namespace metadata_records_test
