// The query interface against the fake platform on the manual clock: the argument checks, version reads, grouped
// by-id reads (no ids, no request), volatile listings with their filters and their page links (repeated or foreign
// links fail), index reads part by part, subscriptions (ended on a failed subscribe, on an unreadable message and
// when nobody reads them), feature reads, the blocking layer, and the checkpoint of stream partitions.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FacadeFixture.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/facade/QueryApi.h"
#include "platform/data/client/facade/stddsl/QueryApi.h"

namespace ostrel::platform::data::client::facade {
namespace {

using model::IndexType;
using support::RecordedRequest;
using support::Reply;
using namespace std::chrono_literals;

using testing::layer;

// Tests script replies on the fake server, build a query api through the fixture, turn the manual
// clock until a future settles, and then compare results, failure texts and the recorded requests.
// The catalog has one layer of each of five types, so a call can be aimed at a layer of the wrong
// type. Page JSON is built by helpers and query strings are taken apart by them, so assertions
// rest on parameter values. A reply registered again for the same method and path takes over from
// the earlier one, which several tests use to change the server midway; they clear the records
// first where they count requests afresh. The stream tests add counters of subscribe and
// unsubscribe calls.
model::CatalogConfiguration queryConfiguration() {
    return model::CatalogConfiguration{
        .id = "demo",
        .zri = zri::ZRI::fromString("zri:ostrel:data:::demo"),
        .layers = {layer("ver", model::VersionedLayerType{}), layer("vol", model::VolatileLayerType{}),
                   layer("str", model::StreamLayerType{}),
                   layer("idx", model::IndexLayerType({model::IndexDefinition("a", IndexType::Int)})),
                   layer("im", model::InteractiveMapLayerType{})}};
}

// The handle is derived from the id: "a" gets the handle "h-a". Ids go in unescaped, so they must
// hold no quotes or backslashes.
std::string partitionJson(const std::string& id, const std::string& layer = "vol") {
    return R"({"version":1,"partition":")" + id + R"(","layer":")" + layer + R"(","dataHandle":"h-)" + id + R"("})";
}

// Without a next link the field is left out altogether, and that is what ends a listing.
std::string page(const std::vector<std::string>& ids, const std::optional<std::string>& next = std::nullopt,
                 const std::string& layer = "vol") {
    std::string out = R"({"partitions":[)";
    for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + partitionJson(ids[i], layer);
    out += "]";
    if (next) out += R"(,"next":")" + *next + R"(")";
    return out + "}";
}

// Gives the values of one parameter in the order they appear, repeats included:
// "partition=a&partition=b" gives a and b. Values come back as sent, with no percent-decoding.
std::vector<std::string> valuesOf(const std::string& query, const std::string& name) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The bound includes size(): after a trailing '&' start equals the size, where substr is still
    // valid and gives an empty pair.
    while (start <= query.size()) {
        auto end = query.find('&', start);
        auto pair = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Searching backwards from position 0 can match only at the start of the pair. The "="
        // belongs to the match, so asking for "part" does not pick up "partition=x".
        if (pair.rfind(name + "=", 0) == 0) out.push_back(pair.substr(name.size() + 1));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// The null check comes first because rethrow_exception needs a non-null pointer; it also gives a
// readable text when a read that should fail succeeds.
std::string failureText(const std::exception_ptr& e) {
    if (!e) return "no failure";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    }
    return "unknown";
}

// Returns the exception text or a fixed phrase, so one comparison covers both a wrong failure and
// a missing one. Only what is thrown during the call is seen: an error delivered later through a
// future counts as "nothing thrown".
template <class F>
std::string thrownBy(F f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "nothing thrown";
}

// The path prefixes serve both to register replies and to compare recorded paths, which keeps the
// two in step.
struct QueryApiTest : testing::FacadeFixture {
    const std::string metadata = "/metadata/v1";
    const std::string query = "/query/v1";
    const std::string index = "/index/v1";
    const std::string stream = "/stream/v2";
    const std::string node = "/node";

    // The settings are put into the fixture's services before the api is built from them. A test
    // may call this again to get a second api with other settings. The logger is the fixture's
    // capture, so log lines can be checked.
    std::shared_ptr<QueryApi> api(FacadeSettings s = {}) {
        services.settings = s;
        QueryServices q;
        q.log = logs.logger;
        return std::make_shared<QueryApiImpl>(services, demo(), queryConfiguration(), Settings{}, q);
    }

    // The requests to the data APIs (not the lookup).
    std::vector<RecordedRequest> apiRequests() { return fake.apiRequests(); }

    // For reads that should succeed. Tests that expect a failure call drive and look at error()
    // instead, so that the exception stays in the future.
    template <class T>
    T await(base::runtime::Future<T> f) {
        return drive(std::move(f)).get();
    }
};

// The failure has to come out of the call itself. The futures are not waited for in the table, so
// a check that reported through its future would show up here as "nothing thrown".
TEST_F(QueryApiTest, ArgumentChecksRaiseAtTheCallBeforeAnyRequest) {
    auto q = api();
    const std::string zri = demo().toString();
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string message;
    };
    // One character over the limit of 51.
    const std::string longId(52, 'a');
    // The other arguments of a row are valid, so the text can only come from the check under test.
    // "nope" is well formed and fails on the catalog lookup, "vol" exists and fails on its type,
    // and -2..3 is in order and fails on its lower bound.
    const Case cases[] = {
        {"latest -2", [&] { q->getLatestVersion(-2); }, "requirement failed: version must be >= -1, version: -2"},
        {"version -1", [&] { q->getVersion(-1); }, "requirement failed: version should be >= 0, version: -1"},
        {"layer versions -1", [&] { q->getLayerVersions(-1); },
         "requirement failed: version should be >= 0, version: -1"},
        {"versions 4..3", [&] { q->getVersions(4, 3); },
         "requirement failed: end version should be more than start version, start version: 4, end version: 3"},
        {"versions -2..3", [&] { q->getVersions(-2, 3); },
         "requirement failed: start version should be >= -1, start version: -2"},
        {"empty layer", [&] { q->getPartitions(1, ""); }, "requirement failed: Empty layer ID is not allowed"},
        {"52 characters", [&] { q->getPartitions(1, longId); },
         "requirement failed: Layer ID must be at least 1 characters long and 51 characters maximum, layer ID "
         "given: " +
             longId},
        {"upper case", [&] { q->getPartitions(1, "Ver"); },
         "requirement failed: Layer ID may only contain a-z, 0-9, '_' and '-' characters, layer ID given: Ver"},
        {"unknown layer", [&] { q->getPartitions(1, "nope"); }, "layer nope is not defined in catalog " + zri},
        {"partitions of a volatile layer", [&] { q->getPartitions(1, "vol"); },
         "requirement failed: layer type must be Versioned"},
        {"by id, negative version", [&] { q->getPartitionsById(-1, "ver", {"a"}); },
         "requirement failed: version should be >= 0, version: -1"},
        {"changes by id of a stream layer", [&] { q->getChangesById(1, 2, "str", {"a"}); },
         "requirement failed: layer type must be Versioned"},
        {"volatile of a versioned layer", [&] { q->getVolatilePartitions("ver"); },
         "requirement failed: layer type must be Volatile"},
        {"nested filter",
         [&] {
             // The inner filter has no terms and is still refused: an and-filter takes only simple
             // terms, whatever a nested one contains.
             q->getVolatilePartitions("vol",
                                      VolatilePartitionsFilter(AndFilter{{VolatilePartitionsFilter(AndFilter{})}}));
         },
         "Unknown filter class AndFilter"},
        {"index iterator of a versioned layer", [&] { q->queryIndexAsIterator("ver"); },
         "requirement failed: layer type must be Index"},
        {"empty delete id", [&] { q->queryIndexDeleteStatus("idx", ""); },
         "requirement failed: delete id cannot be empty"},
        {"subscribe to a volatile layer", [&] { q->subscribe("vol", ConsumerSettings("g", Offset::EarliestOffset)); },
         "requirement failed: layer type must be Stream"},
        {"features of a versioned layer", [&] { q->getIMLStatistics("ver"); },
         "requirement failed: layer type must be InteractiveMap"},
        {"bbox of a versioned layer",
         [&] {
             q->getFeatureCollectionByBbox("ver", {0, 0, 1, 1});
         },
         "requirement failed: layer type must be InteractiveMap"},
    };
    for (const auto& c : cases) EXPECT_EQ(thrownBy(c.call), c.message) << c.name;
    EXPECT_TRUE(apiRequests().empty());
    // decltype does not evaluate its operand, so these two declarations send nothing. The
    // optionals let the futures outlive the lambdas that fill them.
    std::optional<decltype(q->getVersions(3, 3))> range;
    std::optional<decltype(q->getLatestVersion(-1))> latest;
    EXPECT_EQ(thrownBy([&] { range.emplace(q->getVersions(3, 3)); }), "nothing thrown")
        << "a range of one version is accepted";
    EXPECT_EQ(thrownBy([&] { latest.emplace(q->getLatestVersion(-1)); }), "nothing thrown");
    // Both went to the wire: they end before the fixture does.
    if (range) drive(*range);
    // An optional is empty if its call threw, hence the test before driving. The outcome of the
    // read is not looked at.
    if (latest) drive(*latest);
}

// Reading version v sends startVersion v-1 and endVersion v. For version 0 the query holds -1 and
// 0, so the lower bound on the wire may be negative although the version asked for may not.
TEST_F(QueryApiTest, VersionReadsAskForTheRangeEndingAtTheVersion) {
    fake.on("GET", metadata + "/versions",
            Reply::json(R"({"versions":[{"version":0,"timestamp":5,"dependencies":[],"partitionCounts":{}}]})"));
    auto q = api();
    auto v = await(q->getVersion(0));
    EXPECT_EQ(v.version, 0);
    ASSERT_EQ(apiRequests().size(), 1u);
    EXPECT_EQ(valuesOf(apiRequests()[0].query, "startVersion"), std::vector<std::string>{"-1"});
    EXPECT_EQ(valuesOf(apiRequests()[0].query, "endVersion"), std::vector<std::string>{"0"});

    // An empty list is a successful reply, so the api itself has to turn it into a failure that
    // names the catalog and the version.
    fake.on("GET", metadata + "/versions", Reply::json(R"({"versions":[]})"));
    auto missing = drive(q->getVersion(7));
    const std::string text =
        "get version request for catalog " + demo().toString() + " and version 7 returned empty sequence";
    EXPECT_EQ(failureText(missing.error()), text);
    EXPECT_TRUE(logs.has("error " + text));
    EXPECT_EQ(await(q->getConfiguration()), queryConfiguration()) << "the queryConfiguration seen at construction";
}

// 250 ids go out as groups of at most 100, here 100, 100 and 50. The server answers with just the
// first two ids of a group, so the result has 3 * 2 = 6 partitions, which shows that it is made
// from the answers and not from the ids asked for.
TEST_F(QueryApiTest, ByIdReadsAreGroupedAndNoIdsMakeNoRequest) {
    fake.on("GET", query + "/layers/ver/partitions", [](const RecordedRequest& r) {
        auto ids = valuesOf(r.query, "partition");
        // Needs at least two ids in the request; the smallest group here has 50.
        std::vector<std::string> some(ids.begin(), ids.begin() + 2);
        return Reply::json(page(some, std::nullopt, "ver"));
    });
    auto q = api();
    std::vector<std::string> ids;
    for (int i = 0; i < 250; ++i) ids.push_back("p" + std::to_string(i));
    auto got = await(q->getPartitionsById(3, "ver", ids));
    auto sent = apiRequests();
    ASSERT_EQ(sent.size(), 3u);
    // A multiset, because the groups may arrive in any order and two have the same size. The sizes
    // add up to 250 and there are 250 distinct ids, so no id is left out or asked for twice.
    std::multiset<std::size_t> sizes;
    std::set<std::string> asked;
    for (const auto& r : sent) {
        auto group = valuesOf(r.query, "partition");
        sizes.insert(group.size());
        asked.insert(group.begin(), group.end());
    }
    EXPECT_EQ(sizes, (std::multiset<std::size_t>{50, 100, 100}));
    EXPECT_EQ(asked.size(), 250u);
    EXPECT_EQ(got.size(), 6u) << "the union of the three answers";

    fake.clearRecords();
    EXPECT_TRUE(await(q->getPartitionsById(3, "ver", {})).empty());
    EXPECT_TRUE(await(q->getChangesById(1, 3, "ver", {})).empty());
    auto none = await(q->getVolatilePartitions("vol", VolatilePartitionsFilter::byIds({})));
    EXPECT_FALSE(none->next().has_value());
    // Two id filters joined by and_ keep the ids they share. {"a"} and {"b"} share none, and that
    // must behave like an empty id list, not like a missing filter, which would list the whole
    // layer.
    auto disjoint = await(q->getVolatilePartitions(
        "vol", VolatilePartitionsFilter::byIds({"a"}).and_(VolatilePartitionsFilter::byIds({"b"}))));
    EXPECT_FALSE(disjoint->next().has_value());
    EXPECT_TRUE(apiRequests().empty()) << "no ids, no request";

    fake.on("GET", query + "/layers/ver/changes", Reply::json("gone", 404));
    auto failed = drive(q->getChangesById(1, 3, "ver", {"a"}));
    EXPECT_TRUE(failed.error()) << "a failed group fails the read";
}

// The filter chooses the service: without ids the listing goes to the metadata path and is paged
// on demand, with ids it goes to the query path. Both send sinceTime, which is 0 when no since
// term is given.
TEST_F(QueryApiTest, VolatileReadsUseTheFilterTerms) {
    fake.on("GET", metadata + "/layers/vol/changes", Reply::json(page({"a", "b"})));
    // Echoes the ids it was asked for, so the partitions read back prove which ids were sent.
    fake.on("GET", query + "/layers/vol/changes",
            [](const RecordedRequest& r) { return Reply::json(page(valuesOf(r.query, "partition"))); });
    auto q = api();
    auto all = await(q->getVolatilePartitions("vol", VolatilePartitionsFilter::empty(), {AdditionalField::Crc}));
    EXPECT_TRUE(apiRequests().empty()) << "a paged listing asks only when pulled";
    // The first pull sends the request, the second is served from the same page, and the third
    // finds no next link and ends. That makes one request for three pulls.
    EXPECT_EQ(all->next()->partition, "a");
    EXPECT_EQ(all->next()->partition, "b");
    EXPECT_FALSE(all->next().has_value());
    ASSERT_EQ(apiRequests().size(), 1u);
    EXPECT_EQ(valuesOf(apiRequests()[0].query, "sinceTime"), std::vector<std::string>{"0"});

    fake.clearRecords();
    // Both since terms must hold, so the later one wins: 7 and 9 give 9.
    auto since = await(
        q->getVolatilePartitions("vol", VolatilePartitionsFilter::since(7).and_(VolatilePartitionsFilter::since(9))));
    // The listing has to be pulled before there is a request to look at.
    while (since->next()) {
    }
    EXPECT_EQ(valuesOf(apiRequests().at(0).query, "sinceTime"), std::vector<std::string>{"9"});

    fake.clearRecords();
    auto it = await(q->getVolatilePartitionsAsIterator("vol", VolatilePartitionsFilter::byIds({"x", "y"})));
    ASSERT_EQ(apiRequests().size(), 1u) << "the ids are asked for before the iterator is handed out";
    EXPECT_EQ(apiRequests()[0].path, query + "/layers/vol/changes");
    EXPECT_EQ(valuesOf(apiRequests()[0].query, "sinceTime"), std::vector<std::string>{"0"});
    std::vector<std::string> got;
    for (const auto& p : it->toList()) got.push_back(p.partition);
    EXPECT_EQ(got, (std::vector<std::string>{"x", "y"}));
}

// The links run from page 1 to 2, then 3, then back to 2. Followed links are remembered per
// listing, so the second visit to page 2 is refused before it is sent and the count stays at three
// requests.
TEST_F(QueryApiTest, PageLinksAreFollowedOnceAndOnlyOnThePlatform) {
    const std::string u = fake.url();
    fake.on("GET", metadata + "/layers/vol/changes", Reply::json(page({"a"}, u + "/pages/2")));
    fake.on("GET", "/pages/2", Reply::json(page({}, u + "/pages/3")));
    fake.on("GET", "/pages/3", Reply::json(page({"b"}, u + "/pages/2")));
    auto q = api();
    auto looping = await(q->getVolatilePartitions("vol"));
    EXPECT_EQ(looping->next()->partition, "a");
    EXPECT_EQ(apiRequests().size(), 1u) << "page 2 only after page 1 was read";
    // This one pull needs two requests. Page 2 has no partitions but does have a link, so the
    // listing must go on to page 3 instead of ending.
    EXPECT_EQ(looping->next()->partition, "b");
    EXPECT_EQ(thrownBy([&] { looping->next(); }),
              "The next link " + u + "/pages/2 was already followed: the volatile changes listing repeats itself");
    EXPECT_EQ(apiRequests().size(), 3u);

    fake.clearRecords();
    // The same server and port under another host name. The origin is compared as written, so this
    // counts as foreign even though the fake would have received the request.
    const std::string foreign = "http://localhost:" + std::to_string(fake.port()) + "/pages/3";
    fake.on("GET", metadata + "/layers/vol/changes", Reply::json(page({"a"}, foreign)));
    auto steered = await(q->getVolatilePartitions("vol"));
    // A page's partitions are handed out before its link is judged, so "a" still arrives and only
    // the next pull fails.
    EXPECT_EQ(steered->next()->partition, "a");
    EXPECT_EQ(thrownBy([&] { steered->next(); }),
              "The next link " + foreign + " is not at the origin of " + u + "/metadata/v1; it is not followed");
    EXPECT_EQ(apiRequests().size(), 1u) << "the foreign link is never requested";

    fake.clearRecords();
    fake.on("GET", metadata + "/layers/vol/changes", Reply::json(page({"a"}, u + "/pages/404")));
    auto broken = await(q->getVolatilePartitions("vol"));
    EXPECT_EQ(broken->next()->partition, "a");
    EXPECT_NE(thrownBy([&] { broken->next(); }), "nothing thrown") << "a 404 on page 2 fails the listing";
}

// One request lists the parts, then there is one query per part, and each query waits until the
// reader has used up the part before it.
TEST_F(QueryApiTest, IndexQueriesAreReadPartByPartAndLazily) {
    fake.on("GET", index + "/layers/idx/parts",
            Reply::json(R"({"parts":[{"partId":"p1"},{"partId":"p2"},{"partId":"p3"}]})"));
    // The handle names the part that was asked for, so each row shows which query produced it;
    // "whole" marks a query sent without a part.
    fake.on("GET", index + "/layers/idx", [](const RecordedRequest& r) {
        auto part = valuesOf(r.query, "part");
        const std::string id = part.empty() ? "whole" : part[0];
        return Reply::json(R"({"data":[{"id":"h-)" + id + R"(","a":1}],"cursor":"x"})");
    });
    auto q = api();
    auto rows = await(q->queryIndex("idx", std::string("a=ge=0")));
    // The stream can be handed out before its parts request is on record, so the clock is turned
    // until one shows up.
    ASSERT_TRUE(driveUntil([&] { return !apiRequests().empty(); }));
    ASSERT_EQ(apiRequests().size(), 1u) << "only the parts request before the stream is read";
    EXPECT_EQ(apiRequests()[0].path, index + "/layers/idx/parts");
    EXPECT_NE(apiRequests()[0].query.find("2147483647"), std::string::npos) << apiRequests()[0].query;
    std::vector<std::string> handles;
    while (auto row = rows->next()) {
        handles.push_back(row->dataHandle);
        // After n rows there is the parts request plus n part queries: 2 requests after the first
        // row, 4 after the third. Fetching ahead would break the equality.
        EXPECT_EQ(apiRequests().size(), handles.size() + 1) << "one part query open at a time";
    }
    EXPECT_EQ(handles, (std::vector<std::string>{"h-p1", "h-p2", "h-p3"}));

    fake.clearRecords();
    fake.on("GET", index + "/layers/idx/parts", Reply::json(R"({"parts":[]})"));
    EXPECT_FALSE(await(q->queryIndex("idx"))->next().has_value());
    EXPECT_EQ(apiRequests().size(), 1u) << "no parts, no query";

    fake.on("GET", index + "/layers/idx/parts", Reply::json("refused", 400));
    // The future has already delivered the stream when the refusal counts, so the error comes out
    // of the first pull.
    auto failing = drive(q->queryIndex("idx"));
    ASSERT_FALSE(failing.error()) << "a failed parts request fails the stream, not the future";
    EXPECT_NE(blocking([&] { return thrownBy([&] { failing.get()->next(); }); }), "nothing thrown");

    fake.clearRecords();
    // With queryByParts off there is no parts request, only a single query for the layer, so one
    // request is expected in total.
    FacadeSettings whole;
    whole.queryByParts = false;
    auto single = api(whole);
    auto it = await(single->queryIndexAsIterator("idx"));
    auto all = it->toList();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].dataHandle, "h-whole");
    // The row in the reply has neither a partition nor a deletion mark; those read as an empty
    // name and as not deleted.
    EXPECT_EQ(IndexPartitionOps::partition(all[0]), "");
    EXPECT_FALSE(IndexPartitionOps::isDeleted(all[0]));
    EXPECT_EQ(apiRequests().size(), 1u);
}

TEST_F(QueryApiTest, IndexRecordsTextForms) {
    // Optional values not passed to apply stay empty. They take part in equality, so setting crc
    // alone makes the copy differ.
    auto p = IndexPartitionOps::apply("idx", "h", model::IndexFields{{"a", model::IndexValue(model::IntIndexValue{1})}},
                                      std::nullopt, 5);
    EXPECT_FALSE(p.checksum || p.crc || p.dataSize || p.compressedDataSize);
    auto other = p;
    other.crc = "c";
    EXPECT_NE(p, other);
    // Only the start and the tail are compared, which leaves the text of the index value itself
    // open. Optionals print in a fixed order as Some(x) or None.
    EXPECT_EQ(toString(other).rfind("IndexPartitionImpl(idx,h,Some(Map(a -> ", 0), 0u) << toString(other);
    EXPECT_NE(toString(other).find(",None,Some(5),None,Some(c),None,None)"), std::string::npos) << toString(other);
    EXPECT_EQ(toString(IndexParts{{"a", "b"}}), "IndexPartsImpl(List(a, b))");
    EXPECT_EQ(toString(QueryParts{}), "QueryPartsImpl(List())");
}

// The counters are atomic because the fake's handlers raise them while a test polls them.
struct QueryApiStreamTest : QueryApiTest {
    std::atomic<int> unsubscribes{0};
    std::atomic<int> subscribes{0};

    // The tests read the partitions while they move the manual clock on, a millisecond a step as fast as they can:
    // on a loaded machine the default wait for a consumer (60 s) passed before the first read. Two hours take more
    // steps than a test runs; a test of that wait sets its own.
    std::shared_ptr<QueryApi> api(FacadeSettings s = pumpProof()) { return QueryApiTest::api(s); }
    static FacadeSettings pumpProof() {
        FacadeSettings s;
        s.awaitStreamSubscriptionConsumptionTimeout = FiniteDuration::seconds(2 * 3600);
        return s;
    }

    // The base SetUp goes first, as the handlers are added to its fake server. The subscribe reply
    // sends the client on to a node address on the same fake, so reads, offsets and the
    // unsubscribe are registered under the node path and only the subscribe under the stream path.
    // The address ends in a slash, which must not be doubled when paths are joined to it.
    void SetUp() override {
        QueryApiTest::SetUp();
        fake.on("DELETE", node + "/layers/str/subscribe", [this](const RecordedRequest&) {
            ++unsubscribes;
            return Reply::json("");
        });
        fake.on("PUT", node + "/layers/str/offsets", Reply::json("{}"));
        answerSubscribe(Reply::json(R"({"nodeBaseURL":")" + fake.url() + node + R"(/","subscriptionId":"s1"})"));
    }
    // A later call takes over from the reply set in SetUp. Refused subscribes are counted too.
    void answerSubscribe(Reply reply) {
        fake.on("POST", stream + "/layers/str/subscribe", [this, reply](const RecordedRequest&) {
            ++subscribes;
            return reply;
        });
    }
    // Replies go out in order and the last one repeats: for {A, B} the polls get A, B, B and so
    // on. At least one reply is required, because size() - 1 wraps around for an empty list. The
    // counter is shared, so copies of the handler go on from the same position.
    void answerConsume(std::vector<Reply> replies) {
        auto n = std::make_shared<std::atomic<std::size_t>>(0);
        fake.on("GET", node + "/layers/str/partitions", [replies, n](const RecordedRequest&) {
            auto i = (*n)++;
            return replies[std::min(i, replies.size() - 1)];
        });
    }
    ConsumerSettings consumer() const { return ConsumerSettings("g", Offset::EarliestOffset); }
};

// p1 has neither data nor a handle and stands between two readable messages. If it were skipped,
// the second read would return p2, and the test could tell.
const std::string Messages =
    R"({"messages":[{"metaData":{"partition":"p0","data":"YWJj"},"offset":{"partition":0,"offset":1}},)"
    R"({"metaData":{"partition":"p1"},"offset":{"partition":0,"offset":2}},)"
    R"({"metaData":{"partition":"p2","data":"YWJj"},"offset":{"partition":0,"offset":3}}]})";

TEST_F(QueryApiStreamTest, AnUnreadableMessageEndsTheSubscriptionInsteadOfBeingSkipped) {
    answerConsume({Reply::json(Messages), Reply::json(R"({"messages":[]})")});
    auto q = api();
    auto sub = await(q->subscribe("str", consumer()));
    EXPECT_EQ(subscribes.load(), 1) << "subscribed before anything was read";
    auto first = blocking([&] { return sub.partitions->next(); });
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ((*first)->partition(), "p0");
    const std::string text =
        "Error The stream message contains neither dataHandle nor embedded data while trying to "
        "interpret a stream message";
    // The second read must throw and not deliver p2. The same text has to reach the log.
    EXPECT_EQ(blocking([&] { return thrownBy([&] { sub.partitions->next(); }); }), text);
    EXPECT_TRUE(logs.has(text));
    // The failure and the explicit shutdown together must send exactly one unsubscribe.
    drive(sub.subscriptionControl->shutdown());
    EXPECT_EQ(unsubscribes.load(), 1);
}

// The refusal must arrive through the future of subscribe, before there are any partitions to
// read. Polls have an answer ready, so a client that carried on would not fail for lack of one.
TEST_F(QueryApiStreamTest, AFailedSubscribeFailsTheSubscription) {
    answerSubscribe(Reply::json("no such layer", 404));
    answerConsume({Reply::json(R"({"messages":[]})")});
    auto q = api();
    auto f = drive(q->subscribe("str", consumer()));
    EXPECT_TRUE(f.error()) << "never a wait without end";
}

// The partitions are deliberately left unread until the unsubscribe has been seen. This test
// passes its own limit of 60 s in place of the fixture's two hours.
TEST_F(QueryApiStreamTest, PartitionsNobodyReadsEndTheSubscriptionWithAnUnsubscribe) {
    answerConsume({Reply::json(R"({"messages":[]})")});
    FacadeSettings s;
    s.awaitStreamSubscriptionConsumptionTimeout = FiniteDuration::seconds(60);
    auto q = api(s);
    auto sub = drive(q->subscribe("str", consumer())).get();
    // Straight from one timer to the next: the 60 s take a few turns, not one turn a millisecond.
    ASSERT_TRUE(driveTimersUntil([&] { return unsubscribes.load() == 1; }, 60s));
    EXPECT_GE(clock->now().time_since_epoch(), 60s);
    // A reader who comes too late gets the reason as an exception, not a plain end of the stream.
    EXPECT_EQ(thrownBy([&] { sub.partitions->next(); }),
              "The partitions of the subscription to layer str were not read in time; the subscription was ended");
}

// The stream partition comes from the offset (3) and not from the partition name ("p0"). Closing
// the iterator is enough to unsubscribe; the request goes out in the background, so the test polls
// for it.
TEST_F(QueryApiStreamTest, BlockingSubscriptionHandsOutPartitionsAndEndsOnClose) {
    answerConsume({Reply::json(R"({"messages":[{"metaData":{"partition":"p0","dataHandle":"h0"},)"
                               R"("offset":{"partition":3,"offset":42}}]})"),
                   Reply::json(R"({"messages":[]})")});
    stddsl::QueryApi sync(api(), ctx);
    auto sub = blocking([&] { return sync.subscribe("str", consumer()); });
    ASSERT_TRUE(blocking([&] { return sub.partitions->hasNext(); }));
    auto p = sub.partitions->next();
    EXPECT_EQ(p->partition(), "p0");
    EXPECT_EQ(p->streamPartition(), 3);
    sub.partitions->close();
    ASSERT_TRUE(driveUntil([&] { return unsubscribes.load() == 1; }));
}

// withCheckpoint returns a marked copy and leaves the message as it was. The mark holds the stream
// partition as text and the offset as a number, so {3, 42} becomes {"3", 42}.
TEST_F(QueryApiTest, StreamPartitionsCarryTheirCheckpoint) {
    service::stream::StreamMessage raw;
    raw.metaData.partition = "p";
    raw.metaData.dataHandle = "h";
    raw.offset = {3, 42};
    auto message = StreamPartitionMessage::apply("str", raw, false);
    EXPECT_FALSE(message->checkpoint().has_value());
    EXPECT_EQ(thrownBy([&] { service::stream::HasCheckpointing::getCheckpointing(*message); }),
              "Cannot checkpoint a stream partition StreamReferencedPartitionMessage(str,p,3,42) without checkpoint "
              "information.");
    auto marked = message->withCheckpoint(model::CheckpointMark{"3", 42});
    EXPECT_EQ(service::stream::HasCheckpointing::getCheckpointing(*marked), (model::CheckpointMark{"3", 42}));
    EXPECT_FALSE(message->checkpoint().has_value()) << "a copy carries the mark";
    // The cast to a reference throws if the copy has lost its concrete type, so this checks both
    // the type and the handle.
    EXPECT_EQ(dynamic_cast<const service::stream::StreamReferencedPartitionMessage&>(*marked).dataHandle(), "h");
}

// The prefix match leaves the rest of the path open; what counts is that a plain bbox read sends
// no clustering parameter.
TEST_F(QueryApiTest, FeatureReadsForwardWithoutClustering) {
    fake.onPrefix("GET", "/interactive/v1/layers/im",
                  [](const RecordedRequest&) { return Reply::json(R"({"type":"FeatureCollection","features":[]})"); });
    auto q = api();
    auto f = drive(q->getFeatureCollectionByBbox("im", {1, 2, 3, 4}));
    ASSERT_FALSE(f.error()) << failureText(f.error());
    auto sent = apiRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query.find("clustering"), std::string::npos) << sent[0].query;
}

// The blocking layer makes some checks itself, with shorter texts: getVersion(-1) fails here
// without the ", version: -1" that the core adds. The layer type is left to the core. Calls that
// fail in a check run directly, while those that have to wait for a reply go through blocking.
TEST_F(QueryApiTest, BlockingLayerChecksAndIterates) {
    fake.on("GET", metadata + "/layers/ver/partitions", Reply::json(page({"a", "b"}, std::nullopt, "ver")));
    fake.on("GET", metadata + "/versions/minimum", Reply::json(R"({"version":2})"));
    stddsl::QueryApi sync(api(), ctx);
    EXPECT_EQ(thrownBy([&] { sync.getVersion(-1); }), "requirement failed: version should be >= 0");
    EXPECT_EQ(thrownBy([&] { sync.getPartitions(1, "", VersionedLayerContext::DEFAULT, {}); }),
              "requirement failed: layer cannot be empty");
    EXPECT_EQ(thrownBy([&] { sync.getChanges(1, 2, "vol", VersionedLayerContext::DEFAULT, {}); }),
              "requirement failed: layer type must be Versioned")
        << "the core checks reach the caller unchanged";
    auto it = blocking([&] { return sync.getPartitions(1, "ver", VersionedLayerContext::DEFAULT, {}); });
    std::vector<std::string> got;
    for (const auto& p : blocking([&] { return it->toList(); })) got.push_back(p.partition);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(valuesOf(apiRequests().at(0).query, "part").empty()) << "no part id: the whole layer";
    EXPECT_EQ(blocking([&] { return sync.getMinimumVersion(); }), std::optional<std::int64_t>(2));
    EXPECT_EQ(blocking([&] { return sync.getPartitionsById(1, "ver", {}, VersionedLayerContext::DEFAULT, {}); }).size(),
              0u);
}

}  // namespace
}  // namespace ostrel::platform::data::client::facade
