/*
 * Checks the metadata store: version queries, partition and change reads, the publication
 * lifecycle, and volatile partitions with their blobs and expiry. A publication is opened for a
 * set of layers, filled under its token and then submitted, which turns its rows into a committed
 * version; at most one is open at a time. Volatile layers have no versions and are written
 * directly. The tests set the clock through now, and look into the tables where the interface
 * cannot show that staged rows or blobs are gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MetadataTestSupport.h"

namespace metadata_api_test {

using namespace metadata_test;

namespace {

using ostrel::zri::ZRI;
using DatabaseException = ostrel::platform::data::local::common::db::engine::DatabaseException;
using UniqueKeyViolation = ostrel::platform::data::local::common::db::engine::UniqueKeyViolationException;
using Part = MetadataApi::Part;

const std::string prefix = "requirement failed: ";

// (partition, version, handle) of each row, sorted: rows come in no defined order.
using Row = std::tuple<std::string, std::int64_t, std::optional<std::string>>;
std::vector<Row> rows(const std::vector<Metadata::Partition>& partitions) {
    std::vector<Row> out;
    // A deleted partition appears as a row without a handle, which is how the change reads below
    // tell deletions from writes.
    for (const auto& p : partitions) out.emplace_back(p.partition(), p.version(), p.handle());
    std::sort(out.begin(), out.end());
    return out;
}

class MetadataApiTest : public MetadataFixture {
protected:
    // Versions 0..4 of layer v: p written in 1 and 2, deleted in 4; q written in 0.
    void partitionModel() {
        publish({"v"}, {written("v", "q", 0, "hq")});
        publish({"v"}, {written("v", "p", 1, "h1")});
        publish({"v"}, {written("v", "p", 2, "h2")});
        // Version 3 holds no partitions, so a read at 3 has to fall back on rows from earlier
        // versions.
        publish({"v"}, {});
        publish({"v"}, {deleted("v", "p", 4)});
    }
};

}  // namespace

// Version queries.

TEST_F(MetadataApiTest, VersionQueriesOnACatalogWithoutVersions) {
    EXPECT_EQ(api->latestVersion(), std::nullopt);
    EXPECT_EQ(api->minimumVersion(), std::nullopt);
    EXPECT_TRUE(api->listVersions(std::nullopt, std::nullopt).empty());
    // A start without an end is not looked up and gives an empty list, but an end has to be a
    // stored version, as the next check shows.
    EXPECT_TRUE(api->listVersions(3, std::nullopt).empty());
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->listVersions(std::nullopt, 2); }), "Version 2 does not exist");
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->layerVersions(std::nullopt); }), "Catalog has no version");
}

TEST_F(MetadataApiTest, ListVersionsHonoursItsBoundsWithCountsAndDependencies) {
    // The last argument is the lowest number the first version may get, so this catalog starts at
    // 1 instead of 0.
    const auto token = api->initPublication({"v"}, {}, std::nullopt, 1);
    api->submitPublication(token);
    for (int i = 2; i <= 5; ++i) {
        // Versions are one second apart. The clock stands at version 5 after the loop, so version
        // 3 was made at now - 2000, the value expected further down.
        now += 1000;
        // Only version 3 has dependencies. They are given out of order and with both values of the
        // last field, so that the sorting of the result can be seen.
        const std::vector<Metadata::Dependency> dependencies =
            i == 3 ? std::vector<Metadata::Dependency>{{3, ZRI::fromString("zri:p:data::b:z"), 1, false},
                                                       {3, ZRI::fromString("zri:p:data::b:y"), 2, true},
                                                       {3, ZRI::fromString("zri:p:data::b:a"), 3, false},
                                                       {3, ZRI::fromString("zri:p:data::b:x"), 4, true}}
                   : std::vector<Metadata::Dependency>{};
        const auto t = api->initPublication({"v", "w"}, dependencies);
        if (i == 3) {
            api->updatePublication(t, {written("v", "a", 3, "h"), deleted("v", "b", 3), written("w", "a", 3, "h")});
        }
        api->submitPublication(t);
    }
    EXPECT_EQ(api->latestVersion(), 5);
    EXPECT_EQ(api->minimumVersion(), 1);
    struct Range {
        std::optional<std::int64_t> start, end;
        std::vector<std::int64_t> versions;
    };
    // The start is exclusive and the end inclusive: 2 to 4 gives 3 and 4. A start at or beyond the
    // latest version gives nothing, and one far below the first is accepted.
    for (const auto& r : std::vector<Range>{{2, 4, {3, 4}},
                                            {std::nullopt, 3, {1, 2, 3}},
                                            {4, std::nullopt, {5}},
                                            {5, std::nullopt, {}},
                                            {9, std::nullopt, {}},
                                            {-100, 1, {1}}}) {
        std::vector<std::int64_t> got;
        for (const auto& info : api->listVersions(r.start, r.end)) got.push_back(info.version.version);
        EXPECT_EQ(got, r.versions);
    }
    const auto three = api->listVersions(2, 3).at(0);
    EXPECT_EQ(three.version, (Metadata::Version{3, at(now - 2000), at(now - 2000), std::string("tester")}));
    // Deletions count as well: layer v has one write and one deletion, which makes 2.
    EXPECT_EQ(three.partitionCounts, (std::map<std::string, std::int64_t>{{"v", 2}, {"w", 1}}));
    std::vector<std::string> order;
    for (const auto& d : three.dependencies) order.push_back(d.zri.resource() + (d.direct ? "+" : "-"));
    // Direct dependencies come first, and within each group the order follows the resource name,
    // not the order of insertion.
    EXPECT_EQ(order, (std::vector<std::string>{"x+", "y+", "a-", "z-"}));
    // A version without rows reports empty counts and dependencies; nothing is carried over from
    // version 3.
    const auto four = api->listVersions(3, 4).at(0);
    EXPECT_TRUE(four.partitionCounts.empty());
    EXPECT_TRUE(four.dependencies.empty());

    // Because the start is exclusive, equal bounds describe an empty range and are refused like
    // reversed ones.
    for (const auto& bounds : std::vector<std::pair<std::int64_t, std::int64_t>>{{3, 3}, {4, 3}}) {
        EXPECT_EQ(failure<std::invalid_argument>([&] { api->listVersions(bounds.first, bounds.second); }),
                  prefix + "End version must be greater than start version.");
    }
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->listVersions(3, 9); }), "Version 9 does not exist");
}

TEST_F(MetadataApiTest, LayerVersionsReportTheLastVersionThatWroteEachLayer) {
    for (int v = 1; v <= 5; ++v) {
        now = 1000 * v;
        const auto token = api->initPublication({"v"}, {}, std::nullopt, 1);
        // Only versions 2 and 5 write to the layer; the others are committed empty and must not
        // count as a write.
        if (v == 2 || v == 5) api->updatePublication(token, {written("v", "p" + std::to_string(v), v, "h")});
        api->submitPublication(token);
    }
    // A volatile layer with a partition is added to show that it does not turn up among the layer
    // versions.
    api->updateVolatilePartitions({volatileRecord("t", "p", "h", 1)});
    using LV = Metadata::LayerVersion;
    // Asked at 4, the layer reports version 2 with the time of that version, since 3 and 4 wrote
    // nothing.
    EXPECT_EQ(api->layerVersions(4), std::make_pair(std::int64_t{4}, std::vector<LV>{{"v", 2, at(2000)}}));
    EXPECT_EQ(api->layerVersions(5), std::make_pair(std::int64_t{5}, std::vector<LV>{{"v", 5, at(5000)}}));
    // Without a version the latest one is used, here 5.
    EXPECT_EQ(api->layerVersions(std::nullopt), api->layerVersions(5));
    // Version 1 exists but nothing had been written by then, so the list is empty and no error is
    // raised.
    EXPECT_EQ(api->layerVersions(1), std::make_pair(std::int64_t{1}, std::vector<LV>{}));
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->layerVersions(7); }), "Version 7 does not exist");
}

// Partition and change reads.

TEST_F(MetadataApiTest, PartitionWrittenInOneAndTwoAndDeletedInFour) {
    partitionModel();
    using R = std::vector<Row>;
    const R q{{"q", 0, "hq"}};
    // A read at a version gives the newest row of each partition up to that version: p is h1 at 1,
    // h2 at 2 and still h2 at 3. At 4 its newest row is the deletion, so p drops out while q from
    // version 0 stays.
    EXPECT_EQ(rows(api->getPartitions("v", 1)), (R{{"p", 1, "h1"}, {"q", 0, "hq"}}));
    EXPECT_EQ(rows(api->getPartitions("v", 2)), (R{{"p", 2, "h2"}, {"q", 0, "hq"}}));
    EXPECT_EQ(rows(api->getPartitions("v", 3)), (R{{"p", 2, "h2"}, {"q", 0, "hq"}}));
    EXPECT_EQ(rows(api->getPartitions("v", 4)), q);
    // The range from 1, exclusive, to 4 holds a write in 2 and the deletion in 4. One row per
    // partition is returned, the latest, and unlike getPartitions it shows the deletion.
    EXPECT_EQ(rows(api->getChanges("v", 1, 4, std::nullopt)), (R{{"p", 4, std::nullopt}}));
    EXPECT_TRUE(api->getChanges("v", 2, 3, std::nullopt).empty());
    // A start of -1 stands before version 0, the only way to include the first version in an
    // exclusive range.
    EXPECT_EQ(rows(api->getChanges("v", -1, 2, std::nullopt)), (R{{"p", 2, "h2"}, {"q", 0, "hq"}}));
    for (const auto& p : api->getPartitions("v", 2)) EXPECT_FALSE(p.timestamp());
    // By ids, by part, with a limit.
    EXPECT_EQ(rows(api->getPartitions("v", 2, std::vector<std::string>{"p", "zz"})), (R{{"p", 2, "h2"}}));
    // An empty list of ids selects nothing, whereas no list at all means no restriction. An id
    // that does not exist, such as zz above, is passed over.
    EXPECT_TRUE(api->getPartitions("v", 2, std::vector<std::string>{}).empty());
    // The start of a part is inclusive, so q is found; in the next check q is the exclusive end
    // and only p is left.
    EXPECT_EQ(rows(api->getPartitions("v", 2, std::nullopt, Part{"q", std::nullopt})), q);
    EXPECT_EQ(rows(api->getChanges("v", -1, 2, std::nullopt, std::nullopt, Part{std::nullopt, "q"})),
              (R{{"p", 2, "h2"}}));
    EXPECT_EQ(api->getPartitions("v", 2, std::nullopt, std::nullopt, 1).size(), 1u);
}

TEST_F(MetadataApiTest, LimitCountsOnlyLivePartitions) {
    std::vector<Metadata::Partition> first;
    for (int i = 0; i < 8; ++i) first.push_back(written("v", "p" + std::to_string(i), 0, "h"));
    publish({"v"}, first);
    std::vector<Metadata::Partition> second;
    // The five partitions that come first by name are deleted, which leaves p5, p6 and p7 alive.
    for (int i = 0; i < 5; ++i) second.push_back(deleted("v", "p" + std::to_string(i), 1));
    publish({"v"}, second);
    // Were the limit applied before the deleted partitions are dropped, they could use it up and
    // fewer than two live ones would come back.
    const auto got = api->getPartitions("v", 1, std::nullopt, std::nullopt, 2);
    ASSERT_EQ(got.size(), 2u);
    for (const auto& p : got) EXPECT_TRUE(p.handle());
}

TEST_F(MetadataApiTest, ReadsCheckLayerThenArgumentsInOrderWithTheirMessages) {
    partitionModel();
    api->updateVolatilePartitions({volatileRecord("t", "p", "h", 5000)});
    const std::vector<std::string> none;
    const auto ids = std::optional<std::vector<std::string>>(none);
    // An empty part and an empty list of ids still count as given, so they are enough to trigger
    // the checks on these arguments.
    const std::optional<Part> part = Part{};
    const std::optional<Metadata::Instant> since = at(1);
    struct Case {
        std::string name;
        std::function<void()> call;
        std::string message;
        bool notFound = false;
    };
    // Many calls break several rules at once, and the message shows which check comes first. The
    // first case lacks a version and gives both ids and part, yet the missing layer is reported.
    // Version 77 with ids and part fails on the combination before the version is looked up, and
    // 50 to 50 fails on the bounds although 50 is not stored. Reordering the checks in the store
    // breaks these cases.
    const std::vector<Case> cases{
        {"missing layer first", [&] { api->getPartitions("nope", std::nullopt, ids, part); },
         "Layer nope does not exist.", true},
        {"stream layer", [&] { api->getPartitions("s", 1); },
         "Invalid layer type. s (of type stream) is not of type versioned or volatile."},
        {"parts of a volatile layer", [&] { api->getParts("t", 2); },
         "Invalid layer type. t (of type volatile) is not of type versioned."},
        {"no version", [&] { api->getPartitions("v", std::nullopt, ids, part); },
         prefix + "Required parameter 'version' is missing"},
        {"ids and part", [&] { api->getPartitions("v", 77, ids, part); },
         prefix + "'part' is not supported in byId queries"},
        {"version not stored", [&] { api->getPartitions("v", 77); }, "Version 77 does not exist"},
        {"version -1 is looked up", [&] { api->getPartitions("v", -1); }, "Version -1 does not exist"},
        {"volatile with version", [&] { api->getPartitions("t", 1, std::nullopt, part); },
         prefix + "'version' not supported for volatile layer [t]"},
        {"volatile with part", [&] { api->getPartitions("t", std::nullopt, std::nullopt, part); },
         prefix + "'part' not supported for volatile layer [t]"},
        {"no start", [&] { api->getChanges("v", std::nullopt, std::nullopt, since); },
         prefix + "Required parameter 'startVersion' is missing"},
        {"no end", [&] { api->getChanges("v", 1, std::nullopt, since); },
         prefix + "Required parameter 'endVersion' is missing"},
        {"since on versioned", [&] { api->getChanges("v", 1, 2, since, ids, part); },
         prefix + "'sinceTime' not supported for versioned layer [v]"},
        {"changes ids and part", [&] { api->getChanges("v", 1, 2, std::nullopt, ids, part); },
         prefix + "'part' is not supported in byId queries"},
        {"equal bounds before look-ups", [&] { api->getChanges("v", 50, 50, std::nullopt); },
         prefix + "End version must be greater than start version."},
        {"end not stored", [&] { api->getChanges("v", 1, 9, std::nullopt); }, "Version 9 does not exist"},
        {"start named first", [&] { api->getChanges("v", 8, 9, std::nullopt); }, "Version 8 does not exist"},
        {"only -1 is exempt", [&] { api->getChanges("v", -2, 2, std::nullopt); }, "Version -2 does not exist"},
        {"volatile with start", [&] { api->getChanges("t", 1, std::nullopt, std::nullopt, std::nullopt, part); },
         prefix + "'startVersion' not supported for volatile layer [t]"},
        {"volatile with end", [&] { api->getChanges("t", std::nullopt, 1, std::nullopt); },
         prefix + "'endVersion' not supported for volatile layer [t]"},
        {"volatile without since", [&] { api->getChanges("t", std::nullopt, std::nullopt, std::nullopt); },
         prefix + "Required parameter 'sinceTime' is missing"},
        {"volatile changes with part",
         [&] { api->getChanges("t", std::nullopt, std::nullopt, since, std::nullopt, part); },
         prefix + "'part' is not supported for volatile layer [t]"},
        {"parts below one", [&] { api->getParts("v", 0); }, prefix + "numRequestedParts must be a positive number [0]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing layer has its own exception type; the remaining refusals are invalid
        // arguments.
        if (c.notFound) {
            EXPECT_EQ(failure<NotFound>(c.call), c.message);
        } else {
            EXPECT_EQ(failure<std::invalid_argument>(c.call), c.message);
        }
    }
    // As the start of a range -1 is accepted, although the cases above refuse it as a version to
    // read and refuse -2 as a start.
    EXPECT_EQ(rows(api->getChanges("v", -1, 0, std::nullopt)), (std::vector<Row>{{"q", 0, "hq"}}));
}

TEST_F(MetadataApiTest, VolatileReadsGiveVersionMinusOneAndTheirTimestamp) {
    // Layer u gets a partition with the same name as one in t, which must not show up in reads of
    // t.
    api->updateVolatilePartitions(
        {volatileRecord("t", "a", "h", 100), volatileRecord("t", "b", "h", 200), volatileRecord("u", "a", "h", 300)});
    EXPECT_EQ(rows(api->getPartitions("t")), (std::vector<Row>{{"a", -1, "h"}, {"b", -1, "h"}}));
    EXPECT_EQ(api->getPartitions("t", std::nullopt, std::nullopt, std::nullopt, 1).size(), 1u);
    EXPECT_TRUE(api->getPartitions("t", std::nullopt, std::vector<std::string>{}).empty());
    // The time bound is inclusive: b was written at exactly 200 and is returned, a at 100 is not.
    const auto changed = api->getChanges("t", std::nullopt, std::nullopt, at(200));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].partition(), "b");
    EXPECT_EQ(changed[0].timestamp(), at(200));
    EXPECT_EQ(changed[0].version(), -1);
    // The ids narrow the result further: both partitions are recent enough, but neither is named
    // zz.
    EXPECT_TRUE(api->getChanges("t", std::nullopt, std::nullopt, at(100), std::vector<std::string>{"zz"}).empty());
}

TEST_F(MetadataApiTest, PartsCoverEveryIdTheLayerEverHad) {
    std::vector<Metadata::Partition> batch;
    // Counting from 10000 gives the names equal length, so their order as text is the order of
    // their numbers.
    for (int i = 0; i < 1200; ++i) batch.push_back(written("v", "p" + std::to_string(10000 + i), 0, "h"));
    publish({"v"}, batch);
    std::vector<Metadata::Partition> deletions;
    for (int i = 0; i < 1200; ++i) deletions.push_back(deleted("v", "p" + std::to_string(10000 + i), 1));
    publish({"v"}, deletions);
    // By now each partition is deleted and the latest version has no live one, but the parts must
    // still cover the ids for reads of older versions.
    const auto parts = api->getParts("v", 2);
    ASSERT_GE(parts.size(), 2u);
    // The first part has no lower bound and the last no upper bound, so an id outside the known
    // ones still belongs to a part.
    EXPECT_FALSE(parts.front().startInclusive);
    EXPECT_FALSE(parts.back().endExclusive);
    std::size_t total = 0;
    // Reading version 0 part by part has to add up to 1200. A gap between parts would lower the
    // sum and an overlap would raise it.
    for (const auto& part : parts) total += api->getChanges("v", -1, 0, std::nullopt, std::nullopt, part).size();
    EXPECT_EQ(total, 1200u);
}

// Publication lifecycle.

TEST_F(MetadataApiTest, PublicationVersionsFollowTheCatalogOrTheMinimumVersion) {
    const auto first = api->initPublication({"v"}, {}, std::nullopt, 57);
    EXPECT_EQ(count(*database, "SELECT VERSION FROM METADATA_CURRENT_PUBLICATION_VERSION"), 57);
    EXPECT_EQ(first.size(), 36u);
    // The publication with number 57 was never submitted, so opening another without a minimum
    // starts at 0 again.
    api->initPublication({"v"}, {});
    EXPECT_EQ(count(*database, "SELECT VERSION FROM METADATA_CURRENT_PUBLICATION_VERSION"), 0);
    for (int i = 0; i < 4; ++i) publish({"v"}, {});
    EXPECT_EQ(api->latestVersion(), 3);
    // Versions 0 to 3 are committed now, and the minimum no longer matters: the next number is 4,
    // not 57.
    api->initPublication({"v"}, {}, std::nullopt, 57);
    EXPECT_EQ(count(*database, "SELECT VERSION FROM METADATA_CURRENT_PUBLICATION_VERSION"), 4);
}

TEST_F(MetadataApiTest, PublicationStateTableWithTokenChecks) {
    now = 1000;
    // A token given by the caller is used as it is; otherwise one is generated, as for the second
    // publication below.
    const auto first = api->initPublication({"v"}, {}, std::string("pub-1"));
    EXPECT_EQ(first, "pub-1");
    api->updatePublication(first, {written("v", "a", 0, "h")});
    // Opening again discards the first publication and its rows; same version number.
    const auto second = api->initPublication({"v", "w"}, {{0, ZRI::fromString("zri:p:data::b:c"), 4, true}});
    EXPECT_NE(second, first);
    for (const auto& call : std::vector<std::function<void()>>{[&] { api->updatePublication(first, {}); },
                                                               [&] { api->submitPublication(first); },
                                                               [&] { api->cancelPublication(first); }}) {
        EXPECT_EQ(failure<NotFound>(call), "Token pub-1 does not exist");
    }
    // The row staged under the first token went away together with its publication.
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_CURRENT_PUBLICATION"), 0);
    api->updatePublication(second, {});
    // The same partition twice, in one call and in two: the later values win and count once.
    api->updatePublication(second, {written("v", "a", 0, "h1"), written("v", "a", 0, "h2"), deleted("v", "b", 0)});
    api->updatePublication(second, {written("v", "a", 0, "h3")});
    // The clock moves between opening and submitting so that the two times kept in the version can
    // be told apart: 5000 for the submission, 1000 for the opening.
    now = 5000;
    api->submitPublication(second);
    EXPECT_EQ(rows(api->getChanges("v", -1, 0, std::nullopt)),
              (std::vector<Row>{{"a", 0, "h3"}, {"b", 0, std::nullopt}}));
    const auto info = api->listVersions(std::nullopt, std::nullopt).at(0);
    EXPECT_EQ(info.version, (Metadata::Version{0, at(5000), at(1000), std::string("tester")}));
    // Four records were sent, three of them for a, but the count is of distinct partitions: a and
    // b.
    EXPECT_EQ(info.partitionCounts, (std::map<std::string, std::int64_t>{{"v", 2}}));
    EXPECT_EQ(info.dependencies.size(), 1u);
    // Submitting empties the staging tables, and so the token is unknown when it is used a second
    // time.
    for (const auto& table : {"METADATA_CURRENT_PUBLICATION", "METADATA_CURRENT_PUBLICATION_DEPENDENCY",
                              "METADATA_CURRENT_PUBLICATION_VERSION"}) {
        EXPECT_EQ(count(*database, std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    }
    EXPECT_EQ(failure<NotFound>([&] { api->submitPublication(second); }), "Token " + second + " does not exist");
    // An empty publication commits a version without partitions or counts.
    publish({}, {});
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_PARTITION_COUNT WHERE VERSION = 1"), 0);
}

TEST_F(MetadataApiTest, CancelKeepsCommittedVersionsAndAWrongTokenKeepsTheOpenPublication) {
    publish({"v"}, {written("v", "a", 0, "h")});
    const auto token = api->initPublication({"v"}, {});
    api->updatePublication(token, {written("v", "b", 1, "h")});
    EXPECT_EQ(failure<NotFound>([&] { api->cancelPublication("wrong"); }), "Token wrong does not exist");
    // The staged row is still there, so the wrong token changed nothing; the right one then
    // discards the publication.
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_CURRENT_PUBLICATION"), 1);
    api->cancelPublication(token);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_CURRENT_PUBLICATION_VERSION"), 0);
    // Version 0 was committed before and is not touched by cancelling.
    EXPECT_EQ(api->latestVersion(), 0);
}

TEST_F(MetadataApiTest, PublicationRefusalsLeaveTheOpenPublicationIntact) {
    const auto token = api->initPublication({"v"}, {});
    api->updatePublication(token, {written("v", "a", 0, "h")});
    const ZRI zri = ZRI::fromString("zri:p:data::b:c");
    // One unknown layer refuses the whole call, even though v next to it is fine.
    EXPECT_EQ(failure<NotFound>([&] { api->initPublication({"v", "nope"}, {}); }), "Layer nope does not exist.");
    EXPECT_EQ(failure<std::invalid_argument>([&] {
                  // Both t and s are of the wrong type, and the first in the list is named.
                  api->initPublication({"v", "t", "s"}, {});
              }),
              "Invalid layer type. t (of type volatile) is not of type versioned.");
    // The same resource twice breaks a unique key. The next call names version 9 for its
    // dependency while the publication would get number 0, and the database refuses that too.
    EXPECT_THROW(api->initPublication({"v"}, {{0, zri, 1, true}, {0, zri, 2, true}}), UniqueKeyViolation);
    EXPECT_THROW(api->initPublication({"v"}, {{9, zri, 1, true}}), DatabaseException);
    // A successful opening replaces the current publication, so a failed one must leave the old
    // token in place.
    EXPECT_EQ(strings(*database, "SELECT TOKEN FROM METADATA_CURRENT_PUBLICATION_VERSION"),
              std::vector<std::string>{token});
    // Partitions of another version or of no layer fail on their foreign keys.
    EXPECT_THROW(api->updatePublication(token, {written("v", "b", 5, "h")}), DatabaseException);
    // The row staged before the refusals is the only one; b was not added.
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_CURRENT_PUBLICATION"), 1);
}

TEST_F(MetadataApiTest, PartitionsOfLayersOutsideThePublicationAreRefusedNotDropped) {
    const auto token = api->initPublication({"v"}, {});
    EXPECT_EQ(failure<std::invalid_argument>([&] {
                  // The valid record comes first, so a store that wrote records one by one before
                  // checking would leave it behind. The count of 0 below shows that the call
                  // writes all or nothing.
                  api->updatePublication(token, {written("v", "a", 0, "h"), written("w", "b", 0, "h")});
              }),
              prefix + "Layer w of partition b is not among the layers of the publication");
    // The layer exists but is volatile; what counts here is that the publication was not opened
    // for it.
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->updatePublication(token, {written("t", "b", 0, "h")}); }),
              prefix + "Layer t of partition b is not among the layers of the publication");
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_CURRENT_PUBLICATION"), 0);
    // The refusals did not close the publication: the same token still takes rows and can be
    // submitted.
    api->updatePublication(token, {written("v", "a", 0, "h")});
    api->submitPublication(token);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_PARTITION"), 1);
}

// Volatile writes and expiry.

TEST_F(MetadataApiTest, VolatileRecordsApplyInListOrderAndOnlyUnreferencedBlobsGo) {
    EXPECT_NO_THROW(api->updateVolatilePartitions({}));
    // A blob is stored for each handle first, so that the ones removed can be seen by what is
    // left.
    for (const auto& h : {"h1", "h2", "h3", "shared", "new", "late"}) putVolatileBlob("t", h);
    api->updateVolatilePartitions({volatileRecord("t", "p", "h1", 1), volatileRecord("t", "q", "h2", 1),
                                   volatileRecord("t", "r", "shared", 1), volatileRecord("t", "s", "shared", 1),
                                   volatileRecord("t", "x", "h3", 1)});
    api->updateVolatilePartitions({
        volatileRecord("t", "p", "h1", 2), volatileRecord("t", "p", std::nullopt, 2),  // update then delete: gone
        volatileRecord("t", "q", "", 2), volatileRecord("t", "q", "h2", 2),            // delete then update: kept
        volatileRecord("t", "r", std::nullopt, 2),                                     // shared handle stays
        volatileRecord("t", "x", "new", 2),                                            // replaced handle goes
        volatileRecord("t", "y", "late", 2), volatileRecord("t", "y", "", 2),          // superseded upload goes
        volatileRecord("t", "none", std::nullopt, 2),                                  // no row: no failure
    });
    EXPECT_EQ(rows(api->getPartitions("t")),
              (std::vector<Row>{{"q", -1, "h2"}, {"s", -1, "shared"}, {"x", -1, "new"}}));
    // h1 lost its partition, h3 was replaced and late was superseded within the same call. h2
    // stays because the last record for q names it again, and shared stays because s still uses
    // it.
    EXPECT_EQ(volatileBlobs("t"), (std::vector<std::string>{"h2", "new", "shared"}));
    // s was the last partition to name shared, so the blob goes with it.
    api->updateVolatilePartitions({volatileRecord("t", "s", std::nullopt, 3)});
    EXPECT_EQ(volatileBlobs("t"), (std::vector<std::string>{"h2", "new"}));
    // The delete step composes into a caller's transaction and keeps blobs other partitions still name.
    api->updateVolatilePartitions({volatileRecord("t", "k", "new", 4)});
    const auto deleted = database->run<std::int32_t>(
        db::transactionally<std::int32_t>(api->deleteVolatilePartitionsAndBlobs("t", {"q", "x", "missing"})));
    // q and x are counted and the unknown id is not. The blob h2 goes with q, while new stays
    // because k names it as well.
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(volatileBlobs("t"), std::vector<std::string>{"new"});
}

TEST_F(MetadataApiTest, VolatileWriteRefusalsWriteNothingInAnyLayer) {
    putVolatileBlob("t", "h0");
    api->updateVolatilePartitions({volatileRecord("t", "a", "h0", 1)});
    const std::vector<Metadata::Partition> deleteA{volatileRecord("t", "a", std::nullopt, 2)};
    // Puts a valid deletion in front of the record to be refused. If any part of the batch were
    // applied, partition a or its blob would be missing at the end.
    auto with = [&](Metadata::Partition extra) {
        auto batch = deleteA;
        batch.push_back(std::move(extra));
        return batch;
    };
    EXPECT_EQ(
        failure<std::invalid_argument>([&] { api->updateVolatilePartitions(with(volatileRecord("v", "b", "h", 1))); }),
        "Invalid layer type. v (of type versioned) is not of type volatile.");
    EXPECT_EQ(failure<NotFound>([&] { api->updateVolatilePartitions(with(volatileRecord("nope", "b", "h", 1))); }),
              "Layer nope does not exist.");
    // This record passes the layer check but is built without a timestamp, and it is the database
    // that refuses it. The deletion ahead of it has to be undone.
    EXPECT_THROW(api->updateVolatilePartitions(with(Metadata::Partition("u", "b", -1, "h"))), DatabaseException);
    EXPECT_EQ(rows(api->getPartitions("t")), (std::vector<Row>{{"a", -1, "h0"}}));
    EXPECT_EQ(volatileBlobs("t"), std::vector<std::string>{"h0"});
    EXPECT_TRUE(api->getPartitions("u").empty());
}

TEST_F(MetadataApiTest, ExpiryRemovesPartitionsOlderThanAPositiveTtlWithTheirBlobs) {
    addLayer(*database, "z", "volatile");
    addLayer(*database, "n", "volatile");
    addLayer(*database, "i", "index");
    // A TTL of 1000 applies to t and u. Zero and negative values, set below for z and n, mean that
    // partitions do not expire.
    exec(*database, "UPDATE CONFIG_LAYERS SET TTL = 1000 WHERE ID IN ('t', 'u', 'i')");
    exec(*database, "UPDATE CONFIG_LAYERS SET TTL = 0 WHERE ID = 'z'");
    exec(*database, "UPDATE CONFIG_LAYERS SET TTL = -5 WHERE ID = 'n'");
    const std::int64_t t = now;
    std::vector<Metadata::Partition> batch;
    // These are 1001 old against a TTL of 1000, just past the limit.
    for (int i = 0; i < 3; ++i)
        batch.push_back(volatileRecord("t", "old" + std::to_string(i), "h" + std::to_string(i), t - 1001));
    // Exactly 1000 old is not yet expired. The partition shares its blob with an expired one, and
    // the blob must survive as long as this one names it.
    batch.push_back(volatileRecord("t", "edge", "shared", t - 1000));
    batch.push_back(volatileRecord("t", "older", "shared", t - 5000));
    batch.push_back(volatileRecord("u", "a", "ua", t - 2000));
    batch.push_back(volatileRecord("u", "b", "ub", t - 3000));
    batch.push_back(volatileRecord("z", "a", "za", t - 9000));
    batch.push_back(volatileRecord("n", "a", "na", t - 9000));
    for (const auto* layer : {"t", "u", "z", "n"}) {
        for (const auto& p : batch) {
            if (p.layer() == layer) putVolatileBlob(layer, *p.handle());
        }
    }
    api->updateVolatilePartitions(batch);
    // The six are old0 to old2 and older in t, and a and b in u.
    EXPECT_EQ(api->deleteExpiredVolatilePartitions(), 6);
    EXPECT_EQ(rows(api->getPartitions("t")), (std::vector<Row>{{"edge", -1, "shared"}}));
    EXPECT_EQ(volatileBlobs("t"), std::vector<std::string>{"shared"});
    EXPECT_TRUE(volatileBlobs("u").empty());
    EXPECT_EQ(api->getPartitions("z").size(), 1u);
    EXPECT_EQ(api->getPartitions("n").size(), 1u);
    EXPECT_EQ(api->deleteExpiredVolatilePartitions(), 0);
    // One more unit of time makes edge 1001 old, so the next run removes it.
    now += 1;
    EXPECT_EQ(api->deleteExpiredVolatilePartitions(), 1);
}

}  // namespace metadata_api_test
