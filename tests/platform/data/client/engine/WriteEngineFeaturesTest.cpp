// The feature writes of the write engine against the interactive API on the fake platform: feature streams sent in
// collections of the batch size (at most 5 unanswered, in input order), the refusal of a batch size below 1, the
// first refused collection failing the upload, and transactional modification lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json.hpp>
#include <condition_variable>

#include "EngineFixture.h"

namespace ostrel::platform::data::client::engine::testing {
namespace {

// Features whose ids carry their input position ("f0", "f1" and so on) are fed to the upload, and
// the requests recorded by the fake platform show how they were cut up. The fixture answers the
// feature PUT with success, and tests that need a refusal or a held request register their own
// handler for the same path. Checks run in two steps: the future's outcome is read first, and only
// then are the recorded requests counted or parsed. The window test also shares a lock and counter
// between its input and the handler.
geojson::Feature featureOf(const std::string& id) {
    return geojson::Feature(id, std::nullopt, std::nullopt, boost::json::object{{"n", id}}, std::nullopt);
}

// Ids count up from "f0", so a position in the input can be read back from an id; a count of 0
// gives an empty list.
std::vector<geojson::Feature> features(int count) {
    std::vector<geojson::Feature> out;
    for (int i = 0; i < count; ++i) out.push_back(featureOf("f" + std::to_string(i)));
    return out;
}

// Counts the features pulled; ends after `total`.
class CountingFeatures final : public FeatureSource {
public:
    explicit CountingFeatures(int total) : total_(total) {}
    // The mutex stays held until the return value is built, so a waiter woken by the notification
    // sees the count already raised, although the notification stands before the increment. After
    // the last feature every further call answers nullopt and leaves the count as it is.
    std::optional<geojson::Feature> next() override {
        std::lock_guard lock(mutex);
        if (pulled >= total_) return std::nullopt;
        changed.notify_all();
        return featureOf("f" + std::to_string(pulled++));
    }
    // Public because the request handler of the window test waits on the same mutex and condition
    // variable that next() uses.
    std::mutex mutex;
    std::condition_variable changed;
    int pulled = 0;

private:
    int total_;
};

struct WriteEngineFeaturesTest : EngineFixture {
    void SetUp() override {
        EngineFixture::SetUp();
        setLayers({layerDoc("iml", "interactivemap"), layerDoc("ver", "versioned")});
        // Default answer for an accepted collection. The tests that hold or refuse a request
        // register another handler for this same path.
        fake.on("PUT", "/interactive/v1/layers/iml/features",
                Reply::json(R"({"type":"FeatureCollection","features":[]})"));
    }

    // The ids of the features of every collection sent, ordered by their first feature: collections in flight
    // together may arrive in any order.
    std::vector<std::vector<std::string>> sentBatches() {
        std::vector<std::vector<std::string>> out;
        for (const auto& r : fake.requestsTo("PUT", "/interactive/v1/layers/iml/features")) {
            const auto body = boost::json::parse(r.body).as_object();
            EXPECT_EQ(body.at("type"), "FeatureCollection");
            // A sent collection has to be plain input: paging fields and the result lists known
            // from answers must be left out, not sent empty.
            for (const char* absent : {"bbox", "nextPageToken", "inserted", "updated", "deleted"}) {
                EXPECT_FALSE(body.contains(absent)) << absent;
            }
            std::vector<std::string> ids;
            for (const auto& f : body.at("features").as_array()) {
                ids.emplace_back(f.as_object().at("id").as_string());
            }
            out.push_back(std::move(ids));
        }
        // Compares the number behind the "f", since as text "f10" would sort before "f2". An empty
        // collection counts as -1 and would sort to the front, where the size check shows it.
        const auto number = [](const std::vector<std::string>& b) {
            return b.empty() ? -1 : std::stoi(b[0].substr(1));
        };
        std::sort(out.begin(), out.end(), [&](const auto& a, const auto& b) { return number(a) < number(b); });
        return out;
    }
};

TEST_F(WriteEngineFeaturesTest, FeaturesAreSentInCollectionsOfTheBatchSizeInInputOrder) {
    struct Case {
        int features;
        std::optional<std::int64_t> batchSize;
        std::vector<std::size_t> sizes;
    };
    // With no batch size given, 401 features split into 200, 200 and 1, which shows the default of
    // 200. An exact multiple (2000 by 1000) must not leave an empty collection at the end, no
    // features means no request, and 7 features under a limit of 10 still go out as one short
    // collection.
    const std::vector<Case> cases = {
        {401, std::nullopt, {200, 200, 1}},
        {2000, 1000, {1000, 1000}},
        {3, 1, {1, 1, 1}},
        {0, std::nullopt, {}},
        {7, 10, {7}},
    };
    auto engine = writeEngine();
    for (const auto& c : cases) {
        // One engine serves all cases, so the records are emptied to count only the requests of
        // the current case.
        fake.clearRecords();
        EXPECT_EQ(failure(engine->uploadIMLFeaturesAsSource("iml", std::make_shared<FeatureList>(features(c.features)),
                                                            c.batchSize)),
                  "no failure")
            << c.features;
        const auto batches = sentBatches();
        std::vector<std::size_t> sizes;
        // Joining the sorted collections again must give the whole input: a lost, doubled or moved
        // feature changes this list even when the sizes agree. Sorting moves whole collections
        // only, so the order inside each one is as it was sent.
        std::vector<std::string> ids;
        for (const auto& b : batches) {
            sizes.push_back(b.size());
            ids.insert(ids.end(), b.begin(), b.end());
        }
        EXPECT_EQ(sizes, c.sizes) << c.features;
        std::vector<std::string> expected;
        for (int i = 0; i < c.features; ++i) expected.push_back("f" + std::to_string(i));
        EXPECT_EQ(ids, expected) << c.features;
    }
}

TEST_F(WriteEngineFeaturesTest, ABatchSizeBelowOneIsRefusedAtTheCall) {
    auto engine = writeEngine();
    // Zero is the nearest refused value and -3 stands for the negative ones. The exception must
    // leave the call itself, not arrive through the future.
    for (const std::int64_t size : {0, -3}) {
        EXPECT_THROW(engine->uploadIMLFeaturesAsSource("iml", std::make_shared<FeatureList>(features(2)), size),
                     std::invalid_argument)
            << size;
    }
    EXPECT_TRUE(dataRequests().empty());
}

TEST_F(WriteEngineFeaturesTest, AtMostFiveCollectionsAreUnanswered) {
    auto input = std::make_shared<CountingFeatures>(12);
    // Starts at -1, so a handler that never held a request cannot be mistaken for a count.
    std::atomic<int> pulledWhileTheFirstWasHeld{-1};
    std::atomic<bool> held{false};
    fake.on("PUT", "/interactive/v1/layers/iml/features", [&](const RecordedRequest&) {
        // The exchange lets exactly one request wait, the first to arrive; later ones are answered
        // at once.
        if (!held.exchange(true)) {
            std::unique_lock lock(input->mutex);
            // Waiting releases the input's mutex, without which next() would block and the count
            // could never reach 5. The 30 seconds bound the wait: with a smaller window the test
            // fails on the count instead of hanging.
            input->changed.wait_for(lock, std::chrono::seconds(30), [&] { return input->pulled >= 5; });
            pulledWhileTheFirstWasHeld = input->pulled;
        }
        return Reply::json(R"({"type":"FeatureCollection"})");
    });
    // With a batch size of 1, features pulled equal collections started, which is what lets the
    // input's counter measure the window.
    EXPECT_EQ(failure(writeEngine()->uploadIMLFeaturesAsSource("iml", input, 1)), "no failure");
    EXPECT_EQ(pulledWhileTheFirstWasHeld, 5);
    EXPECT_EQ(fake.requestsTo("PUT", "/interactive/v1/layers/iml/features").size(), 12u);
}

TEST_F(WriteEngineFeaturesTest, TheFirstRefusedCollectionFailsTheUpload) {
    std::atomic<int> seen{0};
    fake.on("PUT", "/interactive/v1/layers/iml/features", [&](const RecordedRequest&) {
        // The counter follows arrival, so the refused request is the second to arrive, whichever
        // feature it carries. It is atomic because requests may be handled side by side.
        if (++seen == 2) return Reply::json(R"({"title":"Bad Request","status":400})", 400);
        return Reply::json(R"({"type":"FeatureCollection"})");
    });
    auto f = writeEngine()->uploadIMLFeaturesAsSource("iml", std::make_shared<FeatureList>(features(50)), 1);
    EXPECT_NE(failure(f), "no failure");
    // Collections after the refused one stop being sent once the failure is seen.
    EXPECT_LT(fake.requestsTo("PUT", "/interactive/v1/layers/iml/features").size(), 50u);
}

TEST_F(WriteEngineFeaturesTest, AFailingInputFailsTheUploadWithItsFailure) {
    class Failing final : public FeatureSource {
    public:
        std::optional<geojson::Feature> next() override {
            // Calls one to three give a feature and the fourth throws. With collections of 2, the
            // input breaks when one collection is full and the next is half filled.
            if (n++ < 3) return featureOf("ok");
            throw std::runtime_error("input broke");
        }
        int n = 0;
    };
    auto f = writeEngine()->uploadIMLFeaturesAsSource("iml", std::make_shared<Failing>(), 2);
    EXPECT_EQ(failure(f), "input broke");
}

TEST_F(WriteEngineFeaturesTest, ALayerOfAnotherTypeFailsThroughThePublishInterface) {
    auto engine = writeEngine();
    // The publish interface refuses the layer: at the call or through the future, never a request.
    std::string text;
    // Both ways of refusing end in the same variable: a thrown exception leaves its text, a failed
    // future gives its own. Only an upload that succeeds yields "no failure".
    try {
        text = failure(engine->uploadIMLFeaturesAsSource("ver", std::make_shared<FeatureList>(features(1))));
    } catch (const std::exception& e) {
        text = e.what();
    }
    EXPECT_NE(text, "no failure");
    EXPECT_TRUE(dataRequests().empty());
}

TEST_F(WriteEngineFeaturesTest, AModificationListIsPostedTransactionallyAndTheAnswerIsTheResult) {
    fake.on("POST", "/interactive/v1/layers/iml/features",
            Reply::json(R"({"type":"FeatureCollection","inserted":["a"],"updated":["b"]})"));
    geojson::FeatureModification modification;
    modification.featureData.features = features(2);
    modification.onFeatureExists = "patch";
    modification.onFeatureNotExists = "create";
    const auto list = geojson::FeatureModificationList::Builder().withModifications({modification}).build();
    // Goes through the facade, so its forwarding is covered together with the engine's request.
    WriteEngineFacade facade(writeEngine());
    const auto answer = await(facade.uploadIMLFeatureModificationList("iml", list));
    EXPECT_EQ(answer.inserted, std::optional<std::vector<std::string>>({"a"}));
    EXPECT_EQ(answer.updated, std::optional<std::vector<std::string>>({"b"}));
    const auto posts = fake.requestsTo("POST", "/interactive/v1/layers/iml/features");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(client::testing::queryParam(posts[0].query, "transactional"), "true");
    const auto body = boost::json::parse(posts[0].body).as_object();
    EXPECT_EQ(body.at("type"), "FeatureModificationList");
    // Both features must travel in the single modification of one request, not be split up like a
    // feature stream.
    EXPECT_EQ(body.at("modifications").as_array().at(0).at("featureData").at("features").as_array().size(), 2u);
}

}  // namespace
}  // namespace ostrel::platform::data::client::engine::testing
