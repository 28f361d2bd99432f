/*
 * Checks how the entries of a publish request become store records and stream messages. A mapper
 * is built once from what its entries share, such as the version, the layer, a time or a clock,
 * and is then called with one entry after another, so several tests reuse one mapper for many
 * inputs. Values that break a rule come back as std::invalid_argument, absent dependency fields as
 * NoSuchElementException. Where the text of a failure matters, a test catches the exception itself
 * and compares the text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/server/publish/PublishMappers.h"

namespace ostrel::platform::data::local::dataservice::server::publish {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;
using Instant = db::model::Metadata::Instant;

// Casts char by char, so bytes("hi") is the two bytes 0x68 and 0x69 with no terminating zero.
std::vector<std::byte> bytes(const std::string& text) {
    std::vector<std::byte> out;
    for (const char c : text) out.push_back(static_cast<std::byte>(c));
    return out;
}

// Sets the id alone and leaves the other fields at their defaults, so a test adds just the value
// it is about.
Partition entry(std::string id) {
    Partition p;
    p.partition = std::move(id);
    return p;
}

TEST(PublishMappersTest, VersionedAndVolatilePartitions) {
    Partition p{"tile-1", "0a1B", "crc1", 7, 9, "AAAA", "handle-1", 123};
    const auto versioned = PublishMappers::partitionMapper(4, "ver")(p);
    // The entry gives its compressed size (7) before its full size (9), while the record takes
    // them the other way round; unequal numbers make a swap show up. The entry's time stamp 123
    // does not reach the versioned record, whose own stays empty.
    EXPECT_EQ(versioned.fields(), (db::model::Metadata::Partition::Fields{"ver", "tile-1", 4, "handle-1", "0a1B",
                                                                          "crc1", 9, 7, std::nullopt}));
    const auto at = system_clock::time_point(milliseconds(1'700'000'000'123));
    const auto volatileOne = PublishMappers::volatilePartitionMapper(at, "vol")(p);
    EXPECT_EQ(volatileOne.version(), -1);
    EXPECT_EQ(volatileOne.timestamp(), Instant(milliseconds(1'700'000'000'123)));  // the entry's own is ignored

    // Inline data is dropped; an empty handle is no handle.
    p.dataHandle = "";
    EXPECT_EQ(PublishMappers::partitionMapper(1, "ver")(p).handle(), std::nullopt);
    p.dataHandle.reset();
    EXPECT_EQ(PublishMappers::partitionMapper(1, "ver")(p).handle(), std::nullopt);
}

TEST(PublishMappersTest, RecordsRefuseWhatTheStoreRefuses) {
    const auto mapper = PublishMappers::partitionMapper(1, "ver");
    auto bad = entry("");
    EXPECT_THROW(mapper(bad), std::invalid_argument);
    bad = entry("a/b");
    EXPECT_THROW(mapper(bad), std::invalid_argument);
    // The id is valid from here on, so the checksum is the one thing left to refuse.
    bad = entry("ok");
    bad.checksum = "xyz";
    EXPECT_THROW(mapper(bad), std::invalid_argument);
    // Without this reset the bad checksum would still cause the throw, and the handle rule would
    // go untested. The same entry then shows that the volatile mapper applies that rule too.
    bad.checksum.reset();
    bad.dataHandle = "bad handle";
    EXPECT_THROW(mapper(bad), std::invalid_argument);
    EXPECT_THROW(PublishMappers::volatilePartitionMapper(system_clock::now(), "vol")(bad), std::invalid_argument);
}

TEST(PublishMappersTest, StreamMessages) {
    int reads = 0;
    // A counting clock replaces the real one: its first reading is 1000 ms, its second 2000 ms, so
    // a time stamp tells which reading it came from. The counter is captured by reference and must
    // outlive the mapper.
    const auto mapper = PublishMappers::streamPartitionMapper("str", [&reads] {
        ++reads;
        return system_clock::time_point(milliseconds(1000 * reads));
    });
    // The three base64 digits hold 18 bits: two whole bytes, "hi", and two bits left over.
    Partition p{"k", "ab", "dropped", 3, 4, "aGk", std::nullopt, std::nullopt};  // fill left out
    auto message = mapper(p);
    EXPECT_EQ(message.layer(), "str");
    EXPECT_EQ(message.partition(), "k");
    EXPECT_EQ(message.checksum(), std::optional<std::string>("ab"));
    EXPECT_EQ(message.size(), std::optional<std::int64_t>(4));
    EXPECT_EQ(message.compressedSize(), std::optional<std::int64_t>(3));
    EXPECT_EQ(message.data(), bytes("hi"));
    EXPECT_EQ(message.handle(), std::nullopt);
    EXPECT_EQ(message.offset(), 0);
    EXPECT_EQ(message.timestamp(), system_clock::time_point(milliseconds(1000)));
    EXPECT_EQ(mapper(p).timestamp(), system_clock::time_point(milliseconds(2000)));  // read once per entry
    p.timestamp = 1'700'000'000'789;
    // An entry that brings its own time stamp keeps it here, unlike in the volatile mapper.
    EXPECT_EQ(mapper(p).timestamp(), system_clock::time_point(milliseconds(1'700'000'000'789)));

    // Empty data is a present, empty payload; a non-empty handle alone is stored by handle.
    auto empty = entry("e");
    empty.data = "";
    EXPECT_EQ(mapper(empty).data(), std::vector<std::byte>{});
    auto byHandle = entry("h");
    byHandle.dataHandle = "h-1.x";
    EXPECT_EQ(mapper(byHandle).handle(), std::optional<std::string>("h-1.x"));
    EXPECT_EQ(mapper(byHandle).data(), std::nullopt);
}

TEST(PublishMappersTest, StreamMessagesRefused) {
    const auto mapper = PublishMappers::streamPartitionMapper("str");
    struct Case {
        std::optional<std::string> data;
        std::optional<std::string> handle;
        const char* message;  // the start of the failure's text
    };
    // An empty handle counts as none, so the second row has neither value; empty data counts as
    // given, so the third row has both. Of the base64 rows, one has a line break inside, one has a
    // single digit whose 6 bits cannot fill a byte, and one uses "-" and "_" from the URL
    // alphabet.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "requirement failed: Either data or handle, but not both, must be defined."},
        {std::nullopt, "", "requirement failed: Either data or handle, but not both, must be defined."},
        {"", "h", "requirement failed: Either data or handle, but not both, must be defined."},
        {std::nullopt, "a b", "requirement failed: DataHandle may only contain"},
        {"a\nGk", std::nullopt, "Invalid base64 data"},
        {"a===", std::nullopt, "Invalid base64 data"},
        {"a-_b", std::nullopt, "Invalid base64 data"},
    };
    for (const auto& c : cases) {
        auto p = entry("k");
        p.data = c.data;
        p.dataHandle = c.handle;
        try {
            mapper(p);
            ADD_FAILURE() << "accepted " << c.data.value_or("-") << " " << c.handle.value_or("-");
        } catch (const std::invalid_argument& refused) {
            // A backward search from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(std::string(refused.what()).rfind(c.message, 0), 0u) << refused.what();
        }
    }
    // A time stamp beyond the clock's range is refused, never wrapped; the range's own ends are kept.
    auto late = entry("k");
    late.data = "YQ==";
    // In a 64-bit count of nanoseconds this product would wrap to -1446740073586551616, a
    // believable time about 46 years before 1970, so the mapper has to check the range before it
    // converts.
    late.timestamp = 17000004000123;
    EXPECT_THROW(mapper(late), std::invalid_argument);
    late.timestamp = -17000004000123;
    EXPECT_THROW(mapper(late), std::invalid_argument);
    // The largest 64-bit nanosecond count is 9223372036854775807, so this is the last whole
    // millisecond that fits.
    late.timestamp = 9223372036854;
    EXPECT_EQ(mapper(late).timestamp().time_since_epoch(), std::chrono::milliseconds(9223372036854));
}

TEST(PublishMappersTest, Dependencies) {
    const auto mapper = PublishMappers::dependencyMapper(8);
    const auto dependency = mapper(VersionDependency{false, "zri:ostrel:data:::other", 3});
    EXPECT_EQ(dependency,
              (db::model::Metadata::Dependency{8, zri::ZRI::fromString("zri:ostrel:data:::other"), 3, false}));
    // Absent fields are not found, the first in the order zri, version, direct.
    struct Case {
        VersionDependency entry;
        const char* message;
    };
    // The fields stand in the order direct, zri, version. Each row after the first fills in one
    // more of them, which moves the failure on to the next check.
    const Case missing[] = {
        {{std::nullopt, std::nullopt, std::nullopt}, "Version dependency without zri"},
        {{std::nullopt, "zri:ostrel:data:::x", std::nullopt}, "Version dependency without version"},
        {{std::nullopt, "zri:ostrel:data:::x", 1}, "Version dependency without direct"},
    };
    for (const auto& c : missing) {
        try {
            mapper(c.entry);
            ADD_FAILURE() << c.message;
        } catch (const common::NoSuchElementException& notFound) {
            EXPECT_STREQ(notFound.what(), c.message);
        }
    }
    // A zri that is present but malformed is a bad argument, not a missing element, hence the
    // other exception type.
    EXPECT_THROW(mapper(VersionDependency{true, "not-a-name", 1}), std::invalid_argument);
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::server::publish
