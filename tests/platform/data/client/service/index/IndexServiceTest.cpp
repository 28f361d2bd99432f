// The index client against the fake platform: row bodies, batching by size and time window with a bounded number of
// batches in flight, the bounded conflict path that never deletes stored payloads, queries read as they are parsed,
// parts, and deletion by query.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../../pipeline/PipelineFixture.h"
#include "platform/data/client/service/index/DefaultIndexService.h"

namespace ostrel::platform::data::client::service::index {
namespace {

using model::IndexType;
using support::RecordedRequest;
using support::Reply;

const std::string kCatalog = "zri:ostrel:data:::demo";
// The address that the lookup hands out already includes the catalog, so the paths scripted below
// only add the layer part.
const std::string kBase = "/index/v1/catalogs/" + kCatalog;

// The content encoding is set only for compressed layers. It decides into which of the two size
// fields a queried row's size is read.
model::Layer layer(std::string id, model::LayerType type, bool compressed = false) {
    model::Layer l;
    l.id = std::move(id);
    l.layerType = std::move(type);
    if (compressed) l.contentEncoding = model::ContentEncoding::gzip;
    return l;
}

// Four layers for different purposes: "idx" and "idxz" share their definitions and differ only in
// compression, "one" has a single field that the others lack, and "ver" is not an index layer, for
// the calls that must refuse it.
model::CatalogConfiguration configuration() {
    // The definitions place t before q, while the texts and messages checked below list the names
    // alphabetically. A change here also changes the expected list of correct field names.
    const model::IndexLayerType defs(
        {model::IndexDefinition("a", IndexType::Int), model::IndexDefinition("b", IndexType::String),
         model::IndexDefinition("f", IndexType::Bool), model::IndexDefinition("t", IndexType::TimeWindow, 60000),
         model::IndexDefinition("q", IndexType::OstrelTile, std::nullopt, 12)});
    return model::CatalogConfiguration{
        .id = "demo",
        .zri = zri::ZRI::fromString(kCatalog),
        .layers = {layer("idx", defs), layer("idxz", defs, true),
                   layer("one", model::IndexLayerType({model::IndexDefinition("z", IndexType::Int)})),
                   layer("ver", model::VersionedLayerType{})}};
}

// The smallest row: only its handle reaches the request, as {"id":"h1"}. The partition name gets a
// "p-" prefix, so it can be told from the handle wherever one of them appears in a message.
model::IndexingPartition row(std::string handle) {
    model::IndexingPartition p;
    p.partition = "p-" + handle;
    p.layer = "idx";
    p.dataHandle = std::move(handle);
    return p;
}

// Handles run from h0 to h(n-1), so no row repeats another.
std::vector<model::IndexingPartition> rows(std::size_t n) {
    std::vector<model::IndexingPartition> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(row("h" + std::to_string(i)));
    return out;
}

// Counts opening braces, which equals the number of rows only because rows made by row() contain
// no nested object. Fields or metadata would add braces of their own.
std::size_t rowCount(const std::string& body) {
    return static_cast<std::size_t>(std::count(body.begin(), body.end(), '{'));
}

// Gives the service a fixed catalog configuration, from which layer ids and field definitions are
// judged. The helpers differ in when errors show: write passes on what index() throws at the call,
// while failure reads only what ends up in the future.
struct IndexServiceTest : testing::PipelineFixture {
    std::shared_ptr<DefaultIndexService> service;

    void SetUp() override {
        PipelineFixture::SetUp();
        // One lookup entry whose base URL points back to the fake server, so the index requests
        // land on the routes scripted under kBase.
        fake.on("GET", "/lookup/v1/resources/" + kCatalog + "/apis",
                Reply::json(R"([{"api":"index","version":"v1","baseURL":")" + fake.url() + kBase +
                            R"(","parameters":{}}])"));
        // A non-owning pointer: the fixture keeps the handler, and the empty deleter prevents a
        // second delete.
        std::shared_ptr<HttpHandler> h(handler.get(), [](HttpHandler*) {});
        service = std::make_shared<DefaultIndexService>(h, configuration(), ctx);
    }

    std::vector<RecordedRequest> apiRequests() {
        std::vector<RecordedRequest> out;
        for (auto& r : fake.requests()) {
            if (r.path.rfind("/lookup/", 0) != 0) out.push_back(r);
        }
        return out;
    }

    // Hands over the rows as a list that is complete from the start, so a batch is closed by its
    // size or the end of the list. The test of the time window uses a channel instead.
    Future<Unit> write(std::vector<model::IndexingPartition> partitions, const std::string& layerId = "idx") {
        return service->index(catalog, layerId, std::make_shared<IndexingPartitionList>(std::move(partitions)),
                              settings());
    }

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

    // Waits for the query's future, which yields a source, and then drains the source. Failures in
    // the call and failures in a row both leave from here as exceptions.
    std::vector<model::IndexPartition> readAll(const std::optional<std::string>& query,
                                               const std::string& layerId = "idx") {
        auto source = drive(service->query(catalog, layerId, query, settings(), std::nullopt)).get();
        std::vector<model::IndexPartition> out;
        while (auto r = source->next()) out.push_back(*r);
        return out;
    }
};

// Three rows travel in one request and show the choice of size: with both sizes the compressed one
// is sent (4, not 10), with only the plain one that is sent (10), and without either the member is
// left out. The partition name and the row's layer are not sent.
TEST_F(IndexServiceTest, RowsTravelWithSizeByCompressionAndTypedFields) {
    fake.on("POST", kBase + "/layers/idx", Reply::json("", 201));
    auto full = row("h1");
    full.checksum = "cs";
    full.crc = "cr";
    full.dataSize = 10;
    full.compressedDataSize = 4;
    // A value of each index type used by the layer. On the wire they become plain JSON values
    // without their type, so the reader needs the layer's definitions to restore it.
    full.fields = model::IndexFields{{"a", model::IntIndexValue{7}},
                                     {"b", model::StringIndexValue{"x"}},
                                     {"f", model::BooleanIndexValue{true}},
                                     {"q", model::OstrelTileIndexValue{377}},
                                     {"t", model::TimeWindowIndexValue{120000}}};
    full.metadata = model::IndexMetadata{{"k", "v"}};
    auto sized = row("h2");
    sized.dataSize = 10;
    drive(write({full, sized, row("h3")})).get();

    const auto requests = apiRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body,
              R"([{"id":"h1","fields":{"a":7,"b":"x","f":true,"q":377,"t":120000},"metadata":{"k":"v"},)"
              R"("checksum":"cs","crc":"cr","size":4},{"id":"h2","size":10},{"id":"h3"}])");
}

TEST_F(IndexServiceTest, EveryTwoHundredStatusOfTheInsertCountsAsSuccess) {
    for (int status : {200, 201, 204}) {
        fake.on("POST", kBase + "/layers/idx", Reply::json("", status));
        EXPECT_EQ(failure(write(rows(1))), "no failure") << status;
    }
    // A write without rows succeeds without a request, which is why the count stays at the three
    // from the loop.
    drive(write({})).get();
    EXPECT_EQ(apiRequests().size(), 3u);
}

// 5500 rows make five batches of 1000 and one of 500. The handler holds its answers so that the
// batches overlap: four must arrive together for it to go on early, and a fifth at the same time
// would raise the maximum to 5.
TEST_F(IndexServiceTest, BatchesOfAThousandWithAtMostFourInFlight) {
    std::mutex mutex;
    std::condition_variable changed;
    int active = 0, maxActive = 0, arrived = 0;
    std::vector<std::size_t> sizes;
    // Must match the number of batches the rows produce, since the arrival of the last one
    // releases the answers still held. If it were too high, they would be held until the 20
    // seconds run out.
    const int batches = 6;
    fake.on("POST", kBase + "/layers/idx", [&](const RecordedRequest& r) {
        // The lock guards the counters and the list of sizes. Waiting on the condition gives it
        // up, so other answers can enter and be counted meanwhile.
        std::unique_lock lock(mutex);
        sizes.push_back(rowCount(r.body));
        maxActive = std::max(maxActive, ++active);
        ++arrived;
        changed.notify_all();
        // Hold each answer until four are held or the last batch came, so a fifth one in flight would show.
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return active >= 4 || arrived == batches; });
        // Runs with the lock held again. An answer still waiting may now find only three active;
        // it then goes on with the next arrival or with the last batch.
        --active;
        return Reply::json("", 201);
    });
    drive(write(rows(5500))).get();
    // Batches in flight together may arrive in any order, so only the set of sizes is compared.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{500, 1000, 1000, 1000, 1000, 1000}));
    // Exactly four: fewer would mean that batches were not sent side by side, more that the limit
    // was broken.
    EXPECT_EQ(maxActive, 4);
}

TEST_F(IndexServiceTest, ATrickleGoesOutOneWindowAtATime) {
    fake.on("POST", kBase + "/layers/idx", Reply::json("", 201));
    auto channel = std::make_shared<IndexingPartitionChannel>(clock, 16);
    // Other waits may already be registered on the clock, so their number is taken before the
    // writer starts, and one more is then the writer's own.
    const auto waiting = clock->waiters();
    auto f = service->index(catalog, "idx", channel, settings());
    channel->push(row("a"));
    channel->push(row("b"));
    // Without this wait the clock could be moved before the writer has begun its window, and the
    // window would then end later than the 1000 milliseconds checked here.
    clock->awaitWaiters(waiting + 1);  // the writer waits for the window's end
    clock->advance(std::chrono::milliseconds(999));
    // After 999 milliseconds nothing may be sent; the last millisecond closes the window.
    EXPECT_EQ(fake.count("POST", kBase + "/layers/idx"), 0u);
    clock->advance(std::chrono::milliseconds(1));
    // The first window's batch is on its way before the next row comes.
    for (int i = 0; i < 10'000'000 && fake.count("POST", kBase + "/layers/idx") == 0; ++i) std::this_thread::yield();
    // Pushed only after the first request was seen, so "c" cannot join the batch of "a" and "b".
    channel->push(row("c"));
    channel->finish();
    drive(f).get();
    const auto requests = apiRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, R"([{"id":"a"},{"id":"b"}])");
    EXPECT_EQ(requests[1].body, R"([{"id":"c"}])");
}

// A conflict is answered by removing the rows of the batch and posting it again, so a repeated
// write replaces what is stored. The removal must carry deleteBlob false: the new rows refer to
// the same handles, and deleting the payloads would leave them pointing to nothing.
TEST_F(IndexServiceTest, AConflictRemovesTheRowsWithoutTheirPayloadsAndPostsAgain) {
    std::atomic<int> posts{0};
    fake.on("POST", kBase + "/layers/idx",
            [&](const RecordedRequest&) { return Reply::json("exists", ++posts == 1 ? 409 : 201); });
    fake.on("PUT", kBase + "/layers/idx", Reply::json("", 204));
    drive(write({row("h1"), row("h2")})).get();
    const auto requests = apiRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].method, "PUT");
    EXPECT_EQ(requests[1].body, R"({"additions":[],"removals":["h1","h2"],"deleteBlob":false})");
    // The repeated post has the same body, so the whole batch is sent again and not just a part.
    EXPECT_EQ(requests[2].body, requests[0].body);
}

TEST_F(IndexServiceTest, TheConflictPathIsBoundedAndEndsWithTheConflictText) {
    fake.on("POST", kBase + "/layers/idx", Reply::json("exists", 409));
    fake.on("PUT", kBase + "/layers/idx", Reply::json("", 204));
    EXPECT_EQ(failure(write(rows(1))),
              "Indexes request failed with unexpected status 409 Conflict. Status Code: 409 Conflict, Body: exists");
    // One first post and one more after each removal. The last conflict is not followed by another
    // removal, so there is one post more than there are removals, and the write ends with the text
    // of that conflict.
    EXPECT_EQ(fake.count("POST", kBase + "/layers/idx"), 1u + DefaultIndexService::MaxConflictRounds);
    EXPECT_EQ(fake.count("PUT", kBase + "/layers/idx"),
              static_cast<std::size_t>(DefaultIndexService::MaxConflictRounds));
}

// If the old rows cannot be removed, another post would only run into the same conflict, so the
// write ends with the failure of the removal.
TEST_F(IndexServiceTest, AFailedRemovalEndsTheWriteWithoutPostingAgain) {
    fake.on("POST", kBase + "/layers/idx", Reply::json("exists", 409));
    fake.on("PUT", kBase + "/layers/idx", Reply::json("gone", 404));
    EXPECT_NE(failure(write(rows(1))).find("Error executing request"), std::string::npos);
    EXPECT_EQ(fake.count("POST", kBase + "/layers/idx"), 1u);
}

TEST_F(IndexServiceTest, BadLayersFailAtTheCallAndUnknownFieldsFailTheWrite) {
    EXPECT_THROW(
        {
            try {
                write(rows(1), "nope");
            } catch (const std::invalid_argument& e) {
                // Checks the text and then throws again, since the surrounding EXPECT_THROW still
                // has to see the exception type.
                EXPECT_STREQ(e.what(), "Layer nope not found.");
                throw;
            }
        },
        std::invalid_argument);
    // Each operation rejects an unknown layer directly at the call, so callers have to expect an
    // exception besides a failed future.
    EXPECT_THROW(service->query(catalog, "nope", std::nullopt, settings(), std::nullopt), std::invalid_argument);
    EXPECT_THROW(service->getParts(catalog, "nope", 2, settings()), std::invalid_argument);
    EXPECT_THROW(service->deleteIndexes(catalog, "nope", "a==1", settings()), std::invalid_argument);
    EXPECT_THROW(service->deleteIndexesStatus(catalog, "nope", "d", settings()), std::invalid_argument);
    // Here the layer exists but has the wrong type. Only the cast text is compared, as the
    // exception type is not fixed by this test.
    for (auto call : {std::function<void()>([&] { write(rows(1), "ver"); }),
                      std::function<void()>([&] { service->query(catalog, "ver", {}, settings(), {}); })}) {
        try {
            call();
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(" can not be cast into "), std::string::npos) << e.what();
        }
    }

    fake.on("POST", kBase + "/layers/idx", Reply::json("", 201));
    auto bad = row("h9");
    bad.fields = model::IndexFields{{"foo", model::IntIndexValue{1}}, {"a", model::IntIndexValue{1}}};
    // Field names are checked against the layer when the rows are written, so the error arrives
    // through the future. Only the wrong name is listed, not the valid "a", and the row is named
    // by its handle h9, not by its partition p-h9.
    EXPECT_EQ(failure(write({bad})),
              "Incorrect field names foo in partition h9 for layer idx. Correct field names: a, b, f, q, t.");
    auto some = row("h8");
    some.fields = model::IndexFields{{"b", model::StringIndexValue{"x"}}};
    // A row may leave out defined fields; it just may not bring undefined ones.
    EXPECT_EQ(failure(write({some})), "no failure");
    // The same row fails on a layer whose only field is z, so the check follows the layer of the
    // call and not the one noted in the row.
    EXPECT_NE(failure(write({some}, "one")).find("Incorrect field names b "), std::string::npos);
    // Only the accepted row was sent; the two refused writes never reached the index API.
    EXPECT_EQ(apiRequests().size(), 1u);
}

TEST_F(IndexServiceTest, QueriesSendTheDefaultAndReadRowsByTheLayersDefinitions) {
    // Index values stand beside the row's own members, not under "fields", which is ignored along
    // with "extra". Metadata comes once as JSON text and once as an object, to show that only the
    // text form is read.
    const std::string answer =
        R"({"other":1,"data":[{"id":"h1","size":5,"checksum":"c","crc":"r","timestamp":9,"metadata":"{\"k\":\"v\"}",)"
        R"("a":3,"b":"x","f":false,"t":60000,"q":88,"fields":{"a":1},"extra":2},)"
        R"({"id":"h2","a":"not-int","metadata":{"k":"v"}}]})";
    fake.on("GET", kBase + "/layers/idx", Reply::json(answer));
    fake.on("GET", kBase + "/layers/idxz", Reply::json(answer));

    const auto plain = readAll(std::nullopt);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].layer, "idx");
    EXPECT_EQ(plain[0].dataSize, 5);
    // The answer has a single size. The layer's compression decides whether it is the plain or the
    // compressed one, and the other stays unset, as the idxz query shows the other way round.
    EXPECT_EQ(plain[0].compressedDataSize, std::nullopt);
    EXPECT_EQ(plain[0].metadata, (model::IndexMetadata{{"k", "v"}}));
    EXPECT_EQ(plain[0].timestamp, 9);
    EXPECT_EQ(plain[0].fields, (model::IndexFields{{"a", model::IntIndexValue{3}},
                                                   {"b", model::StringIndexValue{"x"}},
                                                   {"f", model::BooleanIndexValue{false}},
                                                   {"q", model::OstrelTileIndexValue{88}},
                                                   {"t", model::TimeWindowIndexValue{60000}}}));
    // Metadata given as an object is passed over without an error, and the row is still delivered.
    EXPECT_EQ(plain[1].metadata, std::nullopt);
    // A value of the wrong type and a missing value both become an empty value that keeps the
    // defined type. Each defined field is thus present in the map, and readers have to test for
    // the empty kind.
    EXPECT_EQ(plain[1].fields->at("a"), model::IndexValue(model::EmptyIndexValue{IndexType::Int}));
    EXPECT_EQ(plain[1].fields->at("q"), model::IndexValue(model::EmptyIndexValue{IndexType::OstrelTile}));

    const auto compressed = readAll(std::string("a==3"), "idxz");
    EXPECT_EQ(compressed[0].compressedDataSize, 5);
    EXPECT_EQ(compressed[0].dataSize, std::nullopt);

    drive(service->query(catalog, "idx", std::string(""), settings(), std::string("p 1"))).get();
    const auto requests = apiRequests();
    ASSERT_EQ(requests.size(), 3u);
    // Without a query the client sends one that matches from timestamp 0 on, encoded from
    // timestamp=ge=0.
    EXPECT_EQ(requests[0].query.substr(0, requests[0].query.find("&dscid")), "query=timestamp%3Dge%3D0");
    EXPECT_EQ(testing::queryParam(requests[1].query, "query"), "a%3D%3D3");
    EXPECT_EQ(testing::queryParam(requests[1].query, "part"), "");
    EXPECT_EQ(testing::queryParam(requests[2].query, "part"), "p%201");
}

// Rows are handed out while the answer is still being parsed, so a fault shows only when its row
// is reached. In the truncated answer h1 and h2 are delivered before next() throws, which means
// callers may already have used rows from a query that fails later.
TEST_F(IndexServiceTest, BadQueryAnswersFailTheRowsOrTheCall) {
    struct Case {
        std::string body;
        // How many rows must come out before the fault or the end. An answer with empty data, or
        // without a data member, ends normally after none.
        std::size_t rowsBefore;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {R"({"data":[{"id":"h1"},{"id":"h2"},{"id":)", 2, "Error parsing json response for RequestTemplate("},
        {R"({"data":[{"id":"h1"},{"size":3}]})", 1, "id"},
        {R"({"data":[{"id":"h1","metadata":"[1]"}]})", 0, "metadata"},
        {R"({"data":[]})", 0, "no failure"},
        {R"({"more":[1]})", 0, "no failure"},
    };
    for (const auto& c : cases) {
        fake.on("GET", kBase + "/layers/idx", Reply::json(c.body));
        // The call itself succeeds in all these cases, since the status is good; the errors belong
        // to reading the source.
        auto source = drive(service->query(catalog, "idx", std::nullopt, settings(), std::nullopt)).get();
        std::size_t read = 0;
        std::string text = "no failure";
        try {
            while (source->next()) ++read;
        } catch (const std::exception& e) {
            text = e.what();
        }
        EXPECT_EQ(read, c.rowsBefore) << c.body;
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.body << " -> " << text;
    }
    // An error status is known before any row, so this one fails the call's future and yields no
    // source.
    fake.on("GET", kBase + "/layers/idx", Reply::json("bad", 404));
    EXPECT_EQ(failure(service->query(catalog, "idx", std::nullopt, settings(), std::nullopt)),
              "Criteria set in the query is not valid. Status Code: 404 Not Found, Body: bad");
}

TEST_F(IndexServiceTest, PartsAcceptOnly200) {
    // Asked of the versioned layer on purpose: parts need an existing layer but not an index
    // layer. The ids keep the order of the answer, and the unknown member "x" is ignored.
    fake.on("GET", kBase + "/layers/ver/parts",
            Reply::json(R"({"parts":[{"partId":"z"},{"partId":"a"},{"partId":"m","x":1}]})"));
    // The largest signed 32-bit value goes through unchanged in the request.
    const auto parts = drive(service->getParts(catalog, "ver", 2147483647, settings())).get();
    EXPECT_EQ(parts.parts, (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(testing::queryParam(apiRequests().at(0).query, "numRequestedParts"), "2147483647");

    // The body would decode, but the 202 is refused all the same.
    fake.on("GET", kBase + "/layers/idx/parts", Reply::json(R"({"parts":[]})", 202));
    EXPECT_EQ(failure(service->getParts(catalog, "idx", 2, settings())),
              "Get parts for indexes request failed with unexpected status 202 Accepted. Status Code: 202 Accepted, "
              "Body: {\"parts\":[]}");
    fake.on("GET", kBase + "/layers/idx/parts", Reply::json("none", 404));
    EXPECT_NE(failure(service->getParts(catalog, "idx", 2, settings())).find("Error executing request"),
              std::string::npos);
    // An entry without partId fails the call instead of being skipped.
    fake.on("GET", kBase + "/layers/idx/parts", Reply::json(R"({"parts":[{"id":"x"}]})"));
    EXPECT_NE(failure(service->getParts(catalog, "idx", 2, settings())).find("partId"), std::string::npos);
}

TEST_F(IndexServiceTest, DeletionByQueryAndItsStates) {
    // Deletion runs in the background: the answer is 202 with an id, and that id is what the
    // status call below asks about.
    fake.on("DELETE", kBase + "/layers/idx", Reply::json(R"({"deleteId":"d-1"})", 202));
    EXPECT_EQ(drive(service->deleteIndexes(catalog, "idx", "id==a;size=gt=10", settings())).get(), "d-1");
    EXPECT_EQ(testing::queryParam(apiRequests().at(0).query, "deleteQuery"), "id%3D%3Da%3Bsize%3Dgt%3D10");
    // Here a 404 is reported as an invalid query, with the same wording as for reading by query.
    fake.on("DELETE", kBase + "/layers/idx", Reply::json("no", 404));
    EXPECT_EQ(failure(service->deleteIndexes(catalog, "idx", "x", settings())),
              "Criteria set in the query is not valid. Status Code: 404 Not Found, Body: no");

    const std::string path = kBase + "/layers/idx/deleteRequest/d-1";
    const auto status = [](const std::string& state) {
        return R"({"deleteId":"d-1","state":")" + state + R"(","message":"m","count":3})";
    };
    // All five states are accepted and returned as plain text; even "Failed" is a normal result
    // and not a failed future, so callers must look at the state.
    for (const auto* state : {"Scheduled", "Processing", "Failed", "Succeeded", "Expired"}) {
        fake.on("GET", path, Reply::json(status(state)));
        const auto s = drive(service->deleteIndexesStatus(catalog, "idx", "d-1", settings())).get();
        EXPECT_EQ(s.state, state);
        EXPECT_EQ(s.count, 3);
    }
    // States are matched with their capitals, so "processing" is refused although "Processing" is
    // valid.
    fake.on("GET", path, Reply::json(status("processing")));
    EXPECT_EQ(failure(service->deleteIndexesStatus(catalog, "idx", "d-1", settings())),
              "The state processing is not valid");
    // Status 202 fits the start of a deletion but not the question about its state, and is refused
    // despite a valid body. A result of 0 from rfind means that the message starts with this text.
    fake.on("GET", path, Reply::json(status("Scheduled"), 202));
    EXPECT_EQ(failure(service->deleteIndexesStatus(catalog, "idx", "d-1", settings()))
                  .rfind("Delete index layer request failed with unexpected status code 202 Accepted.", 0),
              0u);
    // For the status call a 404 means an unknown request, and the message gives the id that was
    // asked for.
    fake.on("GET", path, Reply::json("", 404));
    EXPECT_EQ(failure(service->deleteIndexesStatus(catalog, "idx", "d-1", settings())),
              "Invalid delete request id d-1. Status Code: 404 Not Found, Body: ");
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::index
