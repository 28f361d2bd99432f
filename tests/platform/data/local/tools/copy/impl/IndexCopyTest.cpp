// The index steps of a copy: typed field access and row conversion, the since-time reuse check, and pulls against a
// real source service (payloads and rows, boundary de-duplication, a bound per layer, query filters, skipped
// layers, the missing state).
#include <gtest/gtest.h>
#include <time.h>

#include "CopyStepsHarness.h"
#include "base/crypto/SecureRandom.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/tools/copy/impl/ConfigurationCommands.h"
#include "platform/data/local/dataservice/tools/copy/impl/IndexCommands.h"
#include "support/ScopedEnv.h"

namespace ostrel::platform::data::local::tools::copytest {
namespace {

namespace cm = client::model;
using copy::impl::ConfigurationInit;
using copy::impl::CopyIndexConfig;
using copy::impl::CopyStateInit;
using copy::impl::CopyStateKeys;
using copy::impl::IndexInit;
using copy::impl::IndexPull;
using copy::impl::RichIndexPartition;
using dataservice::db::blob::BlobApi;
using dataservice::db::index::IndexApi;
using dbmodel::Index;

// Turns a thrown standard exception into its message, so a test can compare text directly. An
// action that succeeds gives "no failure", which fails a comparison with an expected message.
std::string failure(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no failure";
}

// Passing nullopt for the fields or the timestamp gives the incomplete partitions that the failure
// checks need; the layer and handle are fixed.
cm::IndexPartition cloudPartition(std::optional<cm::IndexFields> fields, std::optional<std::int64_t> timestamp) {
    cm::IndexPartition partition;
    partition.layer = "index";
    partition.dataHandle = "0b6ff6b2-8b89-4b7a-9c5e-6c0c4f1b1d8e";
    partition.fields = std::move(fields);
    partition.timestamp = timestamp;
    return partition;
}

TEST(IndexCopyPartition, TypedFieldsAndTheirFailures) {
    const auto partition = cloudPartition(cm::IndexFields{{"b", cm::BooleanIndexValue{true}},
                                                          {"i", cm::IntIndexValue{42}},
                                                          {"s", cm::StringIndexValue{"x"}},
                                                          {"t", cm::OstrelTileIndexValue{5}},
                                                          {"w", cm::TimeWindowIndexValue{1200000}}},
                                          1000);
    const RichIndexPartition rich(partition);
    EXPECT_TRUE(rich.getBoolean("b"));
    EXPECT_EQ(rich.getInt("i"), 42);
    EXPECT_EQ(rich.getString("s"), "x");
    EXPECT_EQ(rich.getOstrelTile("t"), 5);
    EXPECT_EQ(rich.getTimeWindow("w"), 1200000);
    // A field of another type and a field that does not exist must both fail with the field name
    // in brackets.
    EXPECT_NE(failure([&] { rich.getInt("s"); }).find("[s]"), std::string::npos);
    EXPECT_NE(failure([&] { rich.get("missing"); }).find("[missing]"), std::string::npos);

    const RichIndexPartition withoutFields(cloudPartition(std::nullopt, 1000));
    // The expected message is built from the partition's own text(), so this check does not depend
    // on how a partition is printed.
    EXPECT_EQ(failure([&] { withoutFields.theFields(); }),
              "Partition " + withoutFields.text() + " doesn't contain any fields");
    // The field matches its definition here, so the missing timestamp is the only thing that can
    // stop the conversion.
    const RichIndexPartition withoutTimestamp(
        cloudPartition(cm::IndexFields{{"i", cm::IntIndexValue{1}}}, std::nullopt));
    EXPECT_EQ(failure([&] {
                  withoutTimestamp.toLocal({{"i", Index::IndexType::Int()}});
              }),
              "Missing timestamp in partition " + withoutTimestamp.text());
}

// The definitions given to toLocal decide which fields reach the row: "other" has a value but no
// definition, so it is dropped without an error.
TEST(IndexCopyPartition, LocalRowKeepsOnlyDefinedFields) {
    auto partition = cloudPartition(cm::IndexFields{{"i", cm::IntIndexValue{7}},
                                                    {"w", cm::TimeWindowIndexValue{1300000}},
                                                    {"other", cm::StringIndexValue{"dropped"}}},
                                    1234);
    partition.metadata = cm::IndexMetadata{{"k", "v"}};
    partition.dataSize = 3;
    partition.checksum = "abcd";
    // The window length of 600000 comes from the definition, not from the partition, and becomes
    // part of the row's value. 1300000 is not a multiple of it; the expected value goes through
    // the same factory, so both sides get the same treatment.
    const auto row = RichIndexPartition(partition).toLocal(
        {{"i", Index::IndexType::Int()}, {"w", Index::IndexType::TimeWindow(600000)}});
    EXPECT_EQ(row.id(), partition.dataHandle);
    EXPECT_EQ(row.size(), 3);
    EXPECT_EQ(row.checksum(), "abcd");
    // Metadata is held in the row as JSON text rather than as a map.
    EXPECT_EQ(row.metadata(), "{\"k\":\"v\"}");
    EXPECT_EQ(row.timestamp().time_since_epoch().count(), 1234);
    EXPECT_EQ(row.fields(),
              (std::map<std::string, Index::IndexValue>{{"i", Index::IndexValue::intValue(7)},
                                                        {"w", Index::IndexValue::timeWindowValue(1300000, 600000)}}));
}

// The text is in local time, so the zone is pinned to UTC and tzset makes the C library read it
// again before the conversions. The fraction loses its trailing zeros but keeps at least one
// digit: 0 ms gives .0, 500 ms gives .5 and 234 ms gives .234.
TEST(IndexCopyPartition, LocalDateTimeText) {
    ::qev::test::ScopedEnv zone("TZ", "UTC");
    ::tzset();
    EXPECT_EQ(IndexPull::localDateTimeText(0), "1970-01-01 00:00:00.0");
    EXPECT_EQ(IndexPull::localDateTimeText(1500), "1970-01-01 00:00:01.5");
    EXPECT_EQ(IndexPull::localDateTimeText(1234), "1970-01-01 00:00:01.234");
    // Times before the epoch round down to the second: -1 ms is second -1 plus 999 ms. Division
    // towards zero would land in 1970 with a negative fraction.
    EXPECT_EQ(IndexPull::localDateTimeText(-1), "1969-12-31 23:59:59.999");
}

// Adds a second index layer to the fixture's layers, so that tests can tell state kept per layer
// from state shared by the whole copy.
struct IndexCopyTest : CopyStepsFixture {
    IndexCopyTest() { layers.push_back(sourceLayer("index2", dbmodel::Config::LayerType::Index)); }

    // A source partition with field a, timestamp and payload; its id.
    std::string addSourcePartition(const std::string& layer, std::int64_t a, std::int64_t timestamp) {
        const auto id = base::crypto::randomUuid();
        auto database = sourceDatabase();
        // The payload names its layer and its value of a, for example "index 1", so a payload
        // copied to the wrong row or layer shows up in a comparison.
        const auto text = layer + " " + std::to_string(a);
        // The payload is stored under the id that the index row uses, because that id is the only
        // link between the two.
        BlobApi(*database).put(layer, id,
                               common::db::Bytes(reinterpret_cast<const std::byte*>(text.data()),
                                                 reinterpret_cast<const std::byte*>(text.data()) + text.size()));
        IndexApi(*database).insertIndexes(layer, {Index::Partition(id, 1, std::nullopt, std::nullopt, std::nullopt,
                                                                   Index::Instant(std::chrono::milliseconds(timestamp)),
                                                                   {{"a", Index::IndexValue::intValue(a)}})});
        database->close();
        return id;
    }
    // Row id -> payload text of a layer of the copy.
    std::map<std::string, std::string> copied(const std::string& layer) {
        auto database = targetDatabase();
        std::map<std::string, std::string> rows;
        // The tests use timestamps above zero, so this query returns all rows of the layer.
        for (const auto& row : IndexApi(*database).performQuery(layer, "timestamp >= 0")) {
            const auto bytes = BlobApi(*database).get(layer, row.id());
            rows[row.id()] = std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        database->close();
        return rows;
    }
    // Reads the state back from the target database, so tests judge what was stored and not what a
    // command holds in memory.
    std::optional<CopyIndexConfig> state() { return onTarget(copy::impl::readSection<CopyIndexConfig>); }
    // The order matters: the init steps store the state and the layer definitions that IndexPull
    // reads, so the pull comes last.
    Steps createSteps() { return steps<CopyStateInit, ConfigurationInit, IndexInit, IndexPull>(); }
};

TEST_F(IndexCopyTest, EachLayerKeepsItsOwnBoundSoALaggingLayerLosesNothing) {
    const auto first = addSourcePartition("index", 1, 50);
    const auto second = addSourcePartition("index2", 2, 70);
    createWith(createSteps())->execute();
    EXPECT_EQ(copied("index"), (std::map<std::string, std::string>{{first, "index 1"}}));
    EXPECT_EQ(copied("index2"), (std::map<std::string, std::string>{{second, "index2 2"}}));
    // Each bound is the newest timestamp copied from that layer, here 50 and 70.
    EXPECT_EQ(state(), (CopyIndexConfig{0, 0, {{"index", 50}, {"index2", 70}}}));

    // Visible later, older than the other layer's newest: a shared bound of 70 would skip it.
    const auto late = addSourcePartition("index", 3, 60);
    // A new command with only the pull step has to take its bounds from what the create stored.
    updateWith(steps<IndexPull>())->execute();
    EXPECT_EQ(copied("index"), (std::map<std::string, std::string>{{first, "index 1"}, {late, "index 3"}}));
    EXPECT_EQ(state(), (CopyIndexConfig{0, 0, {{"index", 60}, {"index2", 70}}}));
}

// Both rows lie exactly on the stored bound of 50. The next pull must neither lose one of them nor
// count them as new data.
TEST_F(IndexCopyTest, APullWithoutNewDataChangesNothing) {
    const auto first = addSourcePartition("index", 1, 50);
    const auto boundary = addSourcePartition("index", 2, 50);
    createWith(createSteps())->execute();
    const auto before = state();
    auto update = updateWith(steps<IndexPull>());
    update->execute();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(copied("index").size(), 2u);
    EXPECT_TRUE(copied("index").contains(boundary));
    EXPECT_TRUE(copied("index2").empty());
    // A layer that was pulled but had no rows still gets an entry, with bound 0.
    EXPECT_EQ(state()->lastTimes.at("index2"), 0);
}

// With a since time of 1000 the row at 500 stays behind and the row at 1500 is copied. The value
// is stored, because a later command may reuse the database only if it asks for the same since
// time.
TEST_F(IndexCopyTest, SinceTimeStartsTheWindowAndJudgesReuse) {
    addSourcePartition("index", 1, 500);
    const auto kept = addSourcePartition("index", 2, 1500);
    auto create = createWith(createSteps());
    create->setSinceTime(1000);
    create->execute();
    EXPECT_EQ(copied("index"), (std::map<std::string, std::string>{{kept, "index 2"}}));
    EXPECT_EQ(state()->sinceTime, 1000);

    auto other = createWith(steps<IndexInit>());
    auto database = targetDatabase();
    // This command has not set a since time yet, so it disagrees with the stored 1000.
    EXPECT_EQ(IndexInit(*other).canUseExistingDatabase(*database), copy::CanUse::No("different sinceTime"));
    other->setSinceTime(1000);
    EXPECT_EQ(IndexInit(*other).canUseExistingDatabase(*database), copy::CanUse::Yes());
    database->close();
}

// The filter is given per layer and must keep the row with a = 2 out even though it is the newer
// one.
TEST_F(IndexCopyTest, QueryFilterNarrowsTheSourceQuery) {
    const auto wanted = addSourcePartition("index", 1, 10);
    addSourcePartition("index", 2, 20);
    auto create = createWith(createSteps());
    create->withFilters({{"index", copy::QueryFilter::of("a==1")}});
    create->execute();
    EXPECT_EQ(copied("index"), (std::map<std::string, std::string>{{wanted, "index 1"}}));
}

TEST_F(IndexCopyTest, ExcludedLayerIsSkippedWithItsPaddedLabel) {
    addSourcePartition("index2", 1, 10);
    auto create = createWith(createSteps());
    create->withExcludedLayers({"index2"});
    create->execute();
    EXPECT_TRUE(copied("index2").empty());
    const auto lines = create->lines->lines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  "info:" + dataservice::tools::utils::AnsiColorString("index2: skipped").yellow().bold().toString()),
        lines.end())
        << ::testing::PrintToString(lines);
    // Only the start of the line is compared, since the rest depends on the time printed.
    EXPECT_NE(
        std::find_if(lines.begin(), lines.end(),
                     [](const std::string& line) { return line.rfind("info:Syncing index changes since ", 0) == 0; }),
        lines.end());
    // A skipped layer gets no entry at all, unlike an included layer without rows, whose bound is
    // 0.
    EXPECT_FALSE(state()->lastTimes.contains("index2"));
}

// A bound may move only after the rows up to it have arrived with their payloads. Were it moved to
// 80 by the failed pull, the row at 80 could be taken for one already handled.
TEST_F(IndexCopyTest, AFailedPullKeepsTheBoundAndTheNextPullCompletes) {
    const auto first = addSourcePartition("index", 1, 50);
    createWith(createSteps())->execute();
    // A row whose payload the source cannot give yet.
    const auto late = addSourcePartition("index", 2, 80);
    // Kept so that the same bytes can go back under the same id once the pull has failed.
    std::vector<std::byte> payloadOfLate;
    {
        auto database = sourceDatabase();
        payloadOfLate = BlobApi(*database).get("index", late);
        BlobApi(*database).remove("index", late);
        database->close();
    }
    const auto second = addSourcePartition("index2", 3, 90);
    auto failing = updateWith(steps<IndexPull>());
    EXPECT_NE(failureOf(*failing), "no failure");
    // Both bounds stay as the create left them, although index2 also had a new row waiting at 90.
    EXPECT_EQ(state(), (CopyIndexConfig{0, 0, {{"index", 50}, {"index2", 0}}}));
    // The row must not appear in the copy without its payload.
    EXPECT_FALSE(copied("index").contains(late));

    {
        auto database = sourceDatabase();
        BlobApi(*database).put("index", late, payloadOfLate);
        database->close();
    }
    // Nothing is reset by hand here: a plain new pull must pick up from the kept bounds and bring
    // both layers up to date.
    updateWith(steps<IndexPull>())->execute();
    EXPECT_EQ(copied("index"), (std::map<std::string, std::string>{{first, "index 1"}, {late, "index 2"}}));
    EXPECT_EQ(copied("index2"), (std::map<std::string, std::string>{{second, "index2 3"}}));
    EXPECT_EQ(state(), (CopyIndexConfig{0, 0, {{"index", 80}, {"index2", 90}}}));
}

// Leaving out ConfigurationInit means no layer definitions are stored, so the pull cannot know the
// field types for its rows and must stop with the layer's name.
TEST_F(IndexCopyTest, LayerWithoutLocalDefinitionsFailsNamingIt) {
    auto create = createWith(steps<CopyStateInit, IndexInit, IndexPull>());
    EXPECT_EQ(failureOf(*create), "No index definitions stored for index layer [index]");
}

// The database is set up in full and then loses only its index state, so the failure comes from
// the missing state and not from a missing file.
TEST_F(IndexCopyTest, PullWithoutStateFails) {
    createWith(steps<CopyStateInit, ConfigurationInit, IndexInit>())->execute();
    removeProperty(CopyStateKeys::Index);
    auto update = updateWith(steps<IndexPull>());
    EXPECT_EQ(failureOf(*update), "Database file " + update->path() + " has not been initialized.");
}

}  // namespace
}  // namespace ostrel::platform::data::local::tools::copytest
