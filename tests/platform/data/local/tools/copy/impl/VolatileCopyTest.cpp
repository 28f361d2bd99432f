#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "platform/data/client/DataClientException.h"
#include "platform/data/local/dataservice/tools/copy/impl/VolatileCopy.h"
#include "platform/data/local/tools/copy/impl/CopySourceData.h"
#include "platform/data/local/tools/copy/impl/PublishChangesSupport.h"

namespace ostrel::platform::data::local::tools::copytest {
namespace {

using copy::impl::CopyVolatileConfig;
using copy::impl::readSection;
using copy::impl::VolatilePull;

std::int64_t nowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Metadata::Instant at(std::int64_t millis) {
    return Metadata::Instant(std::chrono::milliseconds(millis));
}

// Writes source volatile partitions (payload, or nothing for a deletion) stamped `millis`.
void putSourceVolatile(ds::CatalogDatabase& source, const std::map<std::string, std::optional<Bytes>>& partitions,
                       std::int64_t millis) {
    std::vector<Metadata::Partition> rows;
    for (const auto& [id, data] : partitions) {
        if (!data) {
            rows.emplace_back("volatile", id, -1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                              at(millis));
            continue;
        }
        const auto handle = handleOf(Change{"volatile", id, data, std::nullopt});
        ds::blob::VolatileBlobApi(source).put("volatile", handle, *data);
        rows.emplace_back("volatile", id, -1, handle, std::nullopt, std::nullopt,
                          static_cast<std::int64_t>(data->size()), std::nullopt, at(millis));
    }
    ds::metadata::MetadataApi(source).updateVolatilePartitions(rows);
}

// Partition id -> payload of the local volatile layer.
std::map<std::string, Bytes> localVolatile(ds::CatalogDatabase& target) {
    std::map<std::string, Bytes> out;
    for (const auto& row : ds::metadata::MetadataApi(target).getPartitions("volatile")) {
        out[row.partition()] =
            row.handle() ? ds::blob::VolatileBlobApi(target).get("volatile", *row.handle()) : Bytes{};
    }
    return out;
}

using VolatileCopyTest = NoStreamCopyFixture;

TEST_F(VolatileCopyTest, TheFirstPullCopiesEveryPartitionAndRecordsItsStartTime) {
    auto source = sourceDatabase();
    putSourceVolatile(*source, {{"a", payload("alpha")}, {"b", payload("beta", 3000)}}, nowMillis() - 1000);
    createConfigurationOnly()->execute();
    EXPECT_EQ(readSection<CopyVolatileConfig>(*targetDatabase()), CopyVolatileConfig{0});

    const auto before = nowMillis();
    update()->execute();
    const auto after = nowMillis();
    auto target = targetDatabase();
    EXPECT_EQ(localVolatile(*target),
              (std::map<std::string, Bytes>{{"a", payload("alpha")}, {"b", payload("beta", 3000)}}));
    const auto state = readSection<CopyVolatileConfig>(*target);
    ASSERT_TRUE(state);
    EXPECT_GE(state->updateTime, before);
    EXPECT_LE(state->updateTime, after);
    // Every row carries the pull's start time.
    for (const auto& row : ds::metadata::MetadataApi(*target).getPartitions("volatile"))
        EXPECT_EQ(row.timestamp(), at(state->updateTime));
}

TEST_F(VolatileCopyTest, AnUpdateTakesTheChangesSinceThePreviousPull) {
    auto source = sourceDatabase();
    putSourceVolatile(*source, {{"a", payload("alpha")}, {"b", payload("beta")}}, nowMillis() - 1000);
    create()->execute();
    const auto first = readSection<CopyVolatileConfig>(*targetDatabase())->updateTime;
    putSourceVolatile(*source, {{"a", payload("alpha 2")}, {"c", payload("gamma")}}, nowMillis() + 1);
    update()->execute();
    auto target = targetDatabase();
    EXPECT_EQ(localVolatile(*target), (std::map<std::string, Bytes>{
                                          {"a", payload("alpha 2")}, {"b", payload("beta")}, {"c", payload("gamma")}}));
    EXPECT_GT(readSection<CopyVolatileConfig>(*target)->updateTime, first);
}

TEST_F(VolatileCopyTest, APayloadTheSourceNoLongerHasIsDroppedAndThePullGoesOn) {
    auto source = sourceDatabase();
    putSourceVolatile(*source, {{"a", payload("alpha")}, {"gone", payload("gone")}}, nowMillis() - 1000);
    ds::blob::VolatileBlobApi(*source).remove("volatile", "gone-4");
    create()->execute();
    auto target = targetDatabase();
    // No local partition points at a payload that is not there.
    EXPECT_EQ(localVolatile(*target), (std::map<std::string, Bytes>{{"a", payload("alpha")}}));
    EXPECT_GT(readSection<CopyVolatileConfig>(*target)->updateTime, 0);
}

// A pull that fails keeps the stored time, so the next one is offered the same changes again.
TEST_F(VolatileCopyTest, AFailedPullLeavesTheUpdateTimeAndTheNextOneCopiesTheChanges) {
    auto source = sourceDatabase();
    createConfigurationOnly()->execute();
    putSourceVolatile(*source, {{"a", payload("alpha")}, {"b", payload("beta")}}, nowMillis() - 1000);
    auto target = targetDatabase();
    target->run<void>([](common::db::Connection& connection) {
        connection.execute(
            "CREATE TRIGGER refuse_b BEFORE INSERT ON \"METADATA_VOLATILE_PARTITION\" WHEN NEW.\"PARTITION\" = 'b' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    EXPECT_NE(failureOf([&] { update()->execute(); }), "no failure");
    EXPECT_EQ(readSection<CopyVolatileConfig>(*target), CopyVolatileConfig{0});
    target->run<void>([](common::db::Connection& connection) { connection.execute("DROP TRIGGER refuse_b"); });
    update()->execute();
    EXPECT_EQ(localVolatile(*target), (std::map<std::string, Bytes>{{"a", payload("alpha")}, {"b", payload("beta")}}));
    EXPECT_GT(readSection<CopyVolatileConfig>(*target)->updateTime, 0);
}

TEST_F(VolatileCopyTest, ExpiredLocalPartitionsAreDeleted) {
    create()->execute();
    auto target = targetDatabase();
    ds::blob::VolatileBlobApi(*target).put("volatile", "old", payload("old"));
    ds::metadata::MetadataApi(*target).updateVolatilePartitions({Metadata::Partition(
        "volatile", "old", -1, "old", std::nullopt, std::nullopt, 3, std::nullopt, at(nowMillis() - 2 * 3600000))});
    update()->execute();
    EXPECT_TRUE(localVolatile(*target).empty());
}

TEST_F(VolatileCopyTest, AFilterKeepsOnlyItsPartitions) {
    auto source = sourceDatabase();
    putSourceVolatile(*source, {{"a1", payload("a1")}, {"a2", payload("a2")}, {"b1", payload("b1")}},
                      nowMillis() - 1000);
    struct Case {
        std::string name;
        copy::FilterPtr filter;
        std::set<std::string> kept;
    };
    for (const auto& c : std::vector<Case>{{"list", copy::ListFilter::of({"a2", "b1", "zz"}), {"a2", "b1"}},
                                           {"regex", copy::RegexFilter::of("^a"), {"a1", "a2"}}}) {
        SCOPED_TRACE(c.name);
        auto command = create();
        command->withFilters({{"volatile", c.filter}});
        command->execute();
        std::set<std::string> kept;
        for (const auto& [id, data] : localVolatile(*targetDatabase())) kept.insert(id);
        EXPECT_EQ(kept, c.kept);
        command.reset();  // its connection ends: Windows deletes no file that is open
        std::filesystem::remove(targetFile());
    }
}

TEST_F(VolatileCopyTest, APullOfAFileWithoutVolatileStateFailsAndWritesNothing) {
    createConfigurationOnly()->execute();
    auto target = targetDatabase();
    deleteProperty(*target, "ostrel.platform.local-dataservice.copy.volatile");
    EXPECT_EQ(failureOf([&] { update()->execute(); }),
              "Database file " + targetFile().string() + " has not been initialized.");
    EXPECT_FALSE(readSection<CopyVolatileConfig>(*target));
}

// Only a not-found answer counts as an expired payload; any other download failure fails the pull, so its changes
// are offered again by the next one.
TEST(VolatilePublicationAdapterTest, OnlyNotFoundIsExpiry) {
    ::qev::test::TempDir folder;
    auto database = CopyFixture::openFile((folder.path() / "t.db").generic_string());
    publish_test::LinesConsole console;
    VolatilePull::VolatilePublicationAdapter adapter(*database, console, at(1234));
    client::model::ReferencePartition partition;
    partition.layer = "volatile";
    partition.partition = "p";
    partition.dataHandle = "h";

    struct Case {
        std::string name;
        std::exception_ptr failure;
        bool expiry;
    };
    const std::vector<Case> cases = {
        {"not found", std::make_exception_ptr(client::NotFoundException("gone")), true},
        {"404 as cause",
         std::make_exception_ptr(client::DataClientNonRetriableException(
             "failed", std::make_exception_ptr(client::HttpStatusException(404, "Not Found")))),
         true},
        {"server error",
         std::make_exception_ptr(client::DataClientRetriableException(
             "failed", std::make_exception_ptr(client::HttpStatusException(503, "Service Unavailable")))),
         false},
        {"refused", std::make_exception_ptr(client::HttpStatusException(403, "Forbidden")), false},
        {"network", std::make_exception_ptr(std::runtime_error("connection reset")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(copy::impl::isNotFound(c.failure), c.expiry);
        if (c.expiry) {
            EXPECT_NO_THROW(adapter.onGetBlobError(partition, c.failure));
        } else {
            EXPECT_ANY_THROW(adapter.onGetBlobError(partition, c.failure));
        }
    }
    EXPECT_EQ(console.lines(),
              (std::vector<std::string>(2, "warn:\x1b[0m\x1b[33m\x1b[1mWarning: partition p has expired\x1b[0m")));
    // The expired partition's row deletes the local partition; it is stamped with the pull's start.
    const auto row = adapter.convertPartition(partition);
    EXPECT_EQ(row.handle(), std::nullopt);
    EXPECT_EQ(row.timestamp(), at(1234));
    partition.partition = "q";
    EXPECT_EQ(adapter.convertPartition(partition).handle(), "h");
}

}  // namespace
}  // namespace ostrel::platform::data::local::tools::copytest
