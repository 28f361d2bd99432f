// The interactive map client against the scripted platform: requests on the wire, splitting of 513 answers with
// its order, limits and bounds, id chunking, and the failures of unexpected answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "../../pipeline/PipelineFixture.h"
#include "base/json/JsonWriter.h"
#include "platform/data/client/service/interactiveMap/DefaultInteractiveMapService.h"

namespace ostrel::platform::data::client::service::interactiveMap {
namespace {

using support::RecordedRequest;
using support::Reply;
using testing::queryParam;

const std::string Base = "/interactive/v1/catalogs/zri:ostrel:data:::demo";

// The geometry is fixed, so two features built with the same id are equal in full. The tests on
// dropped duplicates depend on this.
std::string featureJson(const std::string& id) {
    return R"({"type":"Feature","id":")" + id + R"(","geometry":{"type":"Point","coordinates":[1.0,2.0]}})";
}

// Each answer carries a page token, which lets the tests see whether a read passes it on, as
// iterate does, or drops it, as the box read does.
std::string collectionJson(const std::vector<std::string>& ids) {
    std::string out = R"({"type":"FeatureCollection","features":[)";
    for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + featureJson(ids[i]);
    return out + R"(],"nextPageToken":"n"})";
}

// A feature without an id shows up as an empty string instead of vanishing, so positions still
// match. The collection must have its features set, since they are dereferenced unchecked.
std::vector<std::string> idsOf(const FeatureCollection& c) {
    std::vector<std::string> out;
    for (const auto& f : *c.features) out.push_back(f.getId().value_or(""));
    return out;
}

// Collects the values of a repeated key in query order, so "id=x&id=y" gives x and y for "id".
// Values stay percent-encoded. Matching on the name plus "=" keeps longer keys with the same start
// out, and also skips a key sent without "=".
std::vector<std::string> allValues(const std::string& query, const std::string& name) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= query.size()) {
        auto end = query.find('&', start);
        auto pair = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (pair.rfind(name + "=", 0) == 0) out.push_back(pair.substr(name.size() + 1));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// Reads the box back from the wire, so a scripted answer can depend on which part was asked for.
// The order west, south, east, north is the one the BoundingBox initialiser takes.
BoundingBox boxOf(const RecordedRequest& r) {
    auto d = [&r](const char* k) { return std::stod(queryParam(r.query, k)); };
    return {d("west"), d("south"), d("east"), d("north")};
}

// Base fixture of the tests below. SetUp scripts the lookup answer and builds a service with
// default split limits; a test that needs tighter limits calls makeService again, which replaces
// the service but keeps the scripted routes.
struct InteractiveMapServiceTest : testing::PipelineFixture {
    std::shared_ptr<InteractiveMapService> service;

    void SetUp() override {
        PipelineFixture::SetUp();
        fake.on("GET", "/lookup/v1/resources/zri:ostrel:data:::demo/apis",
                Reply::json(R"([{"api":"interactive","version":"v1","baseURL":")" + fake.url() + Base +
                            R"(","parameters":{}}])"));
        makeService({});
    }

    void makeService(SplitLimits limits) {
        // The handler stays owned by the fixture, hence the deleter that does nothing. This also
        // allows several services to be built on the same handler in one test.
        std::shared_ptr<HttpHandler> h(handler.get(), [](HttpHandler*) {});
        service = std::make_shared<DefaultInteractiveMapService>(h, ctx, limits);
    }

    // Leaves out the lookup calls, so the request counts in the tests mean calls on the
    // interactive API alone, whether or not a lookup was needed before them.
    std::vector<RecordedRequest> apiRequests() {
        std::vector<RecordedRequest> out;
        for (auto& r : fake.requests()) {
            if (r.path.rfind("/lookup/", 0) != 0) out.push_back(r);
        }
        return out;
    }

    // Starts a box read on layer L and returns the future undriven; the caller passes it to drive
    // or failure. Without a limit argument the service gets no limit at all, which is how the
    // default is tested.
    Future<FeatureCollection> bbox(const BoundingBox& box, std::optional<std::int32_t> limit = std::nullopt,
                                   std::vector<SearchParam> search = {}) {
        return service->getFeatureCollectionByBbox(catalog, "L", box, search, {}, limit, {}, settings());
    }

    // Runs the future to its end and turns the exception from get() into its text. A read that
    // succeeds returns "no failure", so it cannot be mistaken for an expected message.
    template <class T>
    std::string failure(Future<T> f) {
        drive(f);
        try {
            f.get();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }
};

TEST_F(InteractiveMapServiceTest, BoxReadSendsOneRequestAndRebuildsTheAnswer) {
    // The second "a" equals the first in full, so the rebuilt collection holds a and b. The token
    // "n" in the answer is dropped as well, even though one request was enough.
    fake.on("GET", Base + "/layers/L/bbox", Reply::json(collectionJson({"a", "b", "a"})));
    auto result = drive(bbox({13.0, 52.0, 13.5, 52.5})).get();
    auto sent = apiRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(queryParam(sent[0].query, "west"), "13.0");
    EXPECT_EQ(queryParam(sent[0].query, "north"), "52.5");
    // No limit was given, so the default of 30000 goes on the wire instead of the key being left
    // out.
    EXPECT_EQ(queryParam(sent[0].query, "limit"), "30000");
    EXPECT_EQ(sent[0].headerValues("Accept"), (std::vector<std::string>{"application/json", "application/json"}));
    EXPECT_EQ(idsOf(result), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(result.nextPageToken);
}

TEST_F(InteractiveMapServiceTest, TooLargeBoxesSplitStepByStepInQuadrantOrder) {
    // The whole box and its south-west quadrant are too large; every other part answers.
    fake.on("GET", Base + "/layers/L/bbox", [](const RecordedRequest& r) {
        auto b = boxOf(r);
        // The whole box is 4 degrees wide and fails the width test. Its south-west quadrant is 2
        // wide and is caught by its corners; the 1 degree parts of that quadrant have an east of 1
        // or another corner and get an answer.
        if (b.eastLongitude - b.westLongitude > 2.5 ||
            (b.westLongitude == 0 && b.southLatitude == 0 && b.eastLongitude == 2)) {
            return Reply::json("{}", 513);
        }
        return Reply::json(collectionJson({b.toString(), "shared"}));
    });
    auto result = drive(bbox({0, 0, 4, 4})).get();
    auto sent = apiRequests();
    // One request for the whole box, four for its quadrants, and four more for the quadrant that
    // was again too large.
    ASSERT_EQ(sent.size(), 1u + 4u + 4u);
    std::vector<std::string> boxes;
    for (const auto& r : sent) boxes.push_back(boxOf(r).toString());
    // The parts of one step travel at once, so they arrive in any order; the merge keeps the split order.
    std::vector<std::string> second(boxes.begin() + 1, boxes.begin() + 5);
    // Sorting removes the arrival order from the comparison, leaving only the question of which
    // four boxes were asked for.
    std::sort(second.begin(), second.end());
    EXPECT_EQ(second, (std::vector<std::string>{"BoundingBox(0.0,0.0,2.0,2.0)", "BoundingBox(0.0,2.0,2.0,4.0)",
                                                "BoundingBox(2.0,0.0,4.0,2.0)", "BoundingBox(2.0,2.0,4.0,4.0)"}));
    // The three quadrants that answered come first in split order, and the parts of the south-west
    // quadrant follow because they belong to a later step. "shared" stays where it was first seen,
    // after the north-west box, and its later copies are dropped.
    EXPECT_EQ(idsOf(result),
              (std::vector<std::string>{"BoundingBox(0.0,2.0,2.0,4.0)", "shared", "BoundingBox(2.0,0.0,4.0,2.0)",
                                        "BoundingBox(2.0,2.0,4.0,4.0)", "BoundingBox(0.0,0.0,1.0,1.0)",
                                        "BoundingBox(0.0,1.0,1.0,2.0)", "BoundingBox(1.0,0.0,2.0,1.0)",
                                        "BoundingBox(1.0,1.0,2.0,2.0)"}));

    // Limit 0 counts as 1 while the request carries 0. Once reached, nothing more is sent: never the third step,
    // and a part of the second whose turn comes after an answer already arrived.
    fake.clearRecords();
    result = drive(bbox({0, 0, 4, 4}, 0)).get();
    sent = apiRequests();
    // The whole box and at least one quadrant must be asked before a feature can arrive. The upper
    // bound allows for all four quadrants being under way before the first answer counts.
    EXPECT_GE(sent.size(), 2u);
    EXPECT_LE(sent.size(), 1u + 4u);
    // The quadrants are 2 degrees wide and the parts of a third step would be 1, so a width above
    // 1.5 shows that no third step was sent.
    for (const auto& r : sent) EXPECT_GT(boxOf(r).eastLongitude - boxOf(r).westLongitude, 1.5);
    EXPECT_EQ(queryParam(sent[0].query, "limit"), "0");
    // Each answer holds two features, but the effective limit of 1 cuts the merged result to a
    // single one.
    EXPECT_EQ(result.features->size(), 1u);
}

TEST_F(InteractiveMapServiceTest, MergeFollowsStepOrderAndDropsExactDuplicates) {
    fake.on("GET", Base + "/layers/L/bbox", [](const RecordedRequest& r) {
        auto b = boxOf(r);
        // The 2 degree box is refused and its 1 degree quadrants answer, so the result comes from
        // exactly one split.
        if (b.eastLongitude - b.westLongitude > 1.5) return Reply::json("", 513);
        return Reply::json(collectionJson({b.toString(), "shared"}));
    });
    auto result = drive(bbox({0, 0, 2, 2})).get();
    // The quadrants follow each other as south-west, north-west, south-east, north-east, whatever
    // order their answers came in. The four equal "shared" features leave one, at its first place.
    EXPECT_EQ(idsOf(result),
              (std::vector<std::string>{"BoundingBox(0.0,0.0,1.0,1.0)", "shared", "BoundingBox(0.0,1.0,1.0,2.0)",
                                        "BoundingBox(1.0,0.0,2.0,1.0)", "BoundingBox(1.0,1.0,2.0,2.0)"}));
}

TEST_F(InteractiveMapServiceTest, AntimeridianBoxSplitsAtIt) {
    fake.on("GET", Base + "/layers/L/bbox", [](const RecordedRequest& r) {
        auto b = boxOf(r);
        // West is greater than east only while the box crosses the antimeridian. The parts end at
        // 180 or start at -180, so they no longer cross and get an answer.
        if (b.westLongitude > b.eastLongitude) return Reply::json("", 513);
        return Reply::json(collectionJson({b.toString()}));
    });
    auto result = drive(bbox({170, -10, -170, 10})).get();
    // The western side up to 180 comes first, then the eastern side from -180, each cut at
    // latitude 0, the middle of -10 and 10.
    EXPECT_EQ(idsOf(result), (std::vector<std::string>{
                                 "BoundingBox(170.0,-10.0,180.0,0.0)", "BoundingBox(170.0,0.0,180.0,10.0)",
                                 "BoundingBox(-180.0,-10.0,-170.0,0.0)", "BoundingBox(-180.0,0.0,-170.0,10.0)"}));
}

TEST_F(InteractiveMapServiceTest, SplittingStopsAtItsBoundsWithTheReadsDescription) {
    fake.on("GET", Base + "/layers/L/bbox", Reply::json("", 513));
    // The first number bounds the requests of one step, the second the requests of the whole read.
    // With 1000 as the second, only the step bound can be hit here.
    makeService({8, 1000});
    auto message = failure(bbox({0, 0, 64, 64}));
    EXPECT_EQ(message,
              "get featureCollection by bbox [BoundingBox(0.0,0.0,64.0,64.0)] for L needs more than 8 partial "
              "requests in one step");
    // The steps need 1, 4 and then 16 requests. Since 16 is more than 8, the read fails before any
    // request of the third step is sent, which leaves 5.
    EXPECT_EQ(apiRequests().size(), 1u + 4u);
    fake.clearRecords();
    // Now the total is the tight one: 5 requests are done and 16 more would make 21, over the
    // bound of 10. The third step is again not started, so the count is the same and only the
    // message differs.
    makeService({1000, 10});
    message = failure(bbox({0, 0, 64, 64}));
    EXPECT_EQ(
        message,
        "get featureCollection by bbox [BoundingBox(0.0,0.0,64.0,64.0)] for L needs more than 10 partial requests");
    EXPECT_EQ(apiRequests().size(), 1u + 4u);
}

TEST_F(InteractiveMapServiceTest, TooLargeAnswersThatCannotShrinkFail) {
    fake.on("GET", Base + "/layers/L/bbox", Reply::json("too big", 513));
    // Both sides are 0.01 degrees, which is the size at which a box no longer splits. The 513 is
    // then reported as the failure, with the body of the answer in the message.
    EXPECT_EQ(failure(bbox({0, 0, 0.01, 0.01})),
              "get featureCollection by bbox [BoundingBox(0.0,0.0,0.01,0.01)] for L with unexpected status code 513 "
              "Response payload too large. Status Code: 513 Response payload too large, Body: too big");
    fake.on("GET", Base + "/layers/L/features", Reply::json("", 513));
    // A single id cannot be divided further, so here too the 513 ends the read instead of leading
    // to another request.
    auto f = service->getFeatureCollectionByIds(catalog, "L", {"x"}, {}, settings());
    auto message = failure(f);
    EXPECT_EQ(message.rfind("get featureCollection by IDs [x] for L with unexpected status code 513 Response payload "
                            "too large",
                            0),
              0u)
        << message;
}

TEST_F(InteractiveMapServiceTest, IdReadsAreChunkedAndMergedInChunkOrder) {
    std::atomic<int> calls{0};
    fake.on("GET", Base + "/layers/L/features", [&calls](const RecordedRequest& r) {
        ++calls;
        auto ids = allValues(r.query, "id");
        // Each chunk answers with its first and last id. The merged ids then show the chunk
        // borders and their order without 400 features in the answers; a chunk of one id would
        // give two equal features, which merge into one.
        return Reply::json(collectionJson({ids.front(), ids.back()}));
    });
    std::vector<std::string> ids;
    // The ids run from feature-1000 to feature-1399 and all have the same length, so text order
    // equals request order. The sortedness check below relies on that.
    for (int i = 0; i < 400; ++i) ids.push_back("feature-" + std::to_string(1000 + i));
    auto result = drive(service->getFeatureCollectionByIds(catalog, "L", ids, {"p"}, settings())).get();
    auto sent = apiRequests();
    ASSERT_GT(sent.size(), 1u);
    std::vector<std::string> expected;
    std::size_t seen = 0;
    for (const auto& r : sent) {
        // Path and query are measured as they travel, percent-encoding included but without scheme
        // and host.
        EXPECT_LT(r.path.size() + r.query.size(), 4000u);
        seen += allValues(r.query, "id").size();
    }
    // The chunks together must carry as many ids as were asked for, so none is left out at a chunk
    // border.
    EXPECT_EQ(seen, ids.size());
    auto got = idsOf(result);
    EXPECT_EQ(got.front(), "feature-1000");
    EXPECT_EQ(got.back(), "feature-1399");
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    // No ids means an empty collection, not a failure and not a request for the whole layer. The
    // unchanged request count after it shows that nothing was sent.
    EXPECT_TRUE(drive(service->getFeatureCollectionByIds(catalog, "L", {}, {}, settings())).get().features->empty());
    EXPECT_EQ(apiRequests().size(), sent.size());
}

TEST_F(InteractiveMapServiceTest, TwoIdsAnsweredTooLargeAreReadOneByOne) {
    fake.on("GET", Base + "/layers/L/features", [](const RecordedRequest& r) {
        auto ids = allValues(r.query, "id");
        // Any request with more than one id is refused, which forces the halving down to single
        // ids.
        return ids.size() > 1 ? Reply::json("", 513) : Reply::json(collectionJson(ids));
    });
    auto result = drive(service->getFeatureCollectionByIds(catalog, "L", {"b", "a"}, {}, settings())).get();
    EXPECT_EQ(idsOf(result), (std::vector<std::string>{"b", "a"}));
    // One request with both ids, then one for each. The result keeps the order b, a in which the
    // ids were asked for.
    EXPECT_EQ(apiRequests().size(), 3u);
}

TEST_F(InteractiveMapServiceTest, MultiValueSearchKeysAllTravel) {
    fake.on("GET", Base + "/layers/L/search", Reply::json(collectionJson({"a"})));
    std::vector<SearchParam> search = {{"p.name", geojson::SearchOperator::EQUAL, "a"},
                                       {"p.name", geojson::SearchOperator::EQUAL, "b"},
                                       {"p.size", geojson::SearchOperator::GREATER_THAN, "3"}};
    drive(service->getFeatureCollectionBySearchParam(catalog, "L", search, {}, 5, settings())).get();
    auto sent = apiRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(allValues(sent[0].query, "p.name"), (std::vector<std::string>{"a", "b"}));
    // A strict comparison has no "=": operator and value are both part of the key, as in
    // "p.size>3" before encoding. The surrounding "&" make sure that nothing follows the 3.
    EXPECT_NE(sent[0].query.find("&p.size%3E3&"), std::string::npos) << sent[0].query;
    EXPECT_EQ(queryParam(sent[0].query, "limit"), "5");
}

TEST_F(InteractiveMapServiceTest, WritesDeletionsPagesAndStatistics) {
    fake.on("GET", Base + "/layers/L/iterate", Reply::json(collectionJson({"a"})));
    fake.on("POST", Base + "/layers/L/features", Reply::json(collectionJson({})));
    fake.on("DELETE", Base + "/layers/L/features", Reply::json(collectionJson({})));
    fake.on("GET", Base + "/layers/L/statistics",
            Reply::json(R"({"type":"StatisticsResponse","count":{"value":7,"estimated":false},"searchable":"ALL"})"));
    auto page = drive(service->getFeatureCollectionByIterate(catalog, "L", std::nullopt, {}, std::nullopt, settings()));
    // Unlike the box read, iterate hands the page token on, because the caller needs it to ask for
    // the next page.
    EXPECT_EQ(*page.get().nextPageToken, "n");
    geojson::FeatureModificationList list = geojson::FeatureModificationList::Builder().build();
    drive(service->postFeatureModifications(catalog, "L", list, true, settings())).get();
    drive(service->deleteFeatures(catalog, "L", {"x", "y"}, settings())).get();
    auto stats = drive(service->getIMLStatistics(catalog, "L", settings())).get();
    EXPECT_EQ(stats.count.value, 7);
    // Each call above was driven to its end before the next one started, so the indexes are fixed:
    // 0 is iterate, 1 the modifications, 2 the deletion and 3 the statistics.
    auto sent = apiRequests();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(queryParam(sent[0].query, "pageToken"), "");
    // A first page is asked for with the key present and its value empty, so the raw query is
    // searched for the key itself.
    EXPECT_NE(sent[0].query.find("pageToken="), std::string::npos);
    EXPECT_EQ(queryParam(sent[1].query, "e"), "patch");
    EXPECT_EQ(queryParam(sent[1].query, "ne"), "create");
    EXPECT_EQ(queryParam(sent[1].query, "transactional"), "true");
    EXPECT_EQ(sent[1].header("Content-Type"), "application/vnd.ostrel.feature-modification-list");
    EXPECT_EQ(sent[1].body, R"({"type":"FeatureModificationList","modifications":[]})");
    EXPECT_EQ(allValues(sent[2].query, "id"), (std::vector<std::string>{"x", "y"}));
    // The ids to delete travel in the query alone, once per id.
    EXPECT_TRUE(sent[2].body.empty());
    EXPECT_EQ(sent[3].headerValues("Accept").size(), 2u);
}

TEST_F(InteractiveMapServiceTest, UnexpectedAnswersFail) {
    // An upload answered with 204 counts as unexpected and fails, even though the status is in the
    // success range.
    fake.on("PUT", Base + "/layers/L/features", Reply::json("", 204));
    FeatureCollection upload;
    upload.features = std::vector<geojson::Feature>{};
    auto put = failure(service->putFeatureCollection(catalog, "L", upload, settings()));
    EXPECT_EQ(put.rfind("put featureCollection for L with unexpected status code 204 No Content", 0), 0u) << put;
    auto sent = apiRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("Content-Type"), "application/geo+json");
    // The body cannot be parsed. That has to reach the caller through the future as a failure; the
    // wording comes from the parsing and is not pinned.
    fake.on("GET", Base + "/layers/L/statistics", Reply::json("not json"));
    auto stats = failure(service->getIMLStatistics(catalog, "L", settings()));
    EXPECT_NE(stats, "no failure");
    fake.on("GET", Base + "/layers/L/search", Reply::json("", 513));
    // A search has no box to divide, so a 513 is passed on as a failed request. The text after
    // "tid=" is left out of the check.
    auto search = failure(service->getFeatureCollectionBySearchParam(catalog, "L", {}, {}, std::nullopt, settings()));
    EXPECT_NE(search.find("Error executing request with tid="), std::string::npos) << search;
    // A layer id is one path segment, never a walk.
    fake.on("GET", Base + "/layers/a%2Fb/statistics",
            Reply::json(R"({"type":"S","count":{"value":1,"estimated":true}})"));
    // The slash in the layer id is sent as %2F and matches the route above. Sent raw, it would
    // make two path segments and miss that route.
    EXPECT_EQ(drive(service->getIMLStatistics(catalog, "a/b", settings())).get().count.value, 1);
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::interactiveMap
