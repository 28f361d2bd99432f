// The configuration client against the scripted platform: every request on the wire, the status judgements, link
// following, paging and retries.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "../../pipeline/PipelineFixture.h"
#include "platform/data/client/service/config/DefaultConfigService.h"

namespace ostrel::platform::data::client::service::config {
namespace {

using support::RecordedRequest;
using support::Reply;
using testing::queryParam;

// The smallest catalog these tests decode: no layers, and version 3 and id "demo" as the marks by
// which they recognise it.
const std::string CatalogDoc =
    R"({"version":3,"zri":"zri:ostrel:data:::demo","id":"demo","name":"N","summary":"S","description":"D",)"
    R"("created":"2021-03-04T05:06:07Z","layers":[]})";

// Runs the real service over the inherited handler against the scripted platform. Tests script
// replies first, then call the service, and finally inspect what was recorded.
struct ConfigServiceTest : testing::PipelineFixture {
    std::shared_ptr<DefaultConfigService> service;

    // The base set-up runs first because the lines after it use the inherited fake, handler and
    // ctx.
    void SetUp() override {
        PipelineFixture::SetUp();
        // The lookup answer places the configuration API under /config/v1, the prefix used by the
        // scripted paths in these tests.
        fake.serveApiLookup({{"config", "v1"}});
        // The handler stays owned by the fixture, so this shared pointer gets a deleter that does
        // nothing; a normal one would delete the handler a second time. The service is a member of
        // the derived fixture and is destroyed before the base members, so it does not outlive the
        // handler through this pointer.
        std::shared_ptr<HttpHandler> h(handler.get(), [](HttpHandler*) {});
        service = std::make_shared<DefaultConfigService>(h, ctx);
    }

    // The requests to the configuration API (lookups left out).
    std::vector<RecordedRequest> apiRequests() {
        std::vector<RecordedRequest> out;
        for (auto& r : fake.requests()) {
            // With position 0, rfind can match only at the very start, which makes this a prefix
            // test.
            if (r.path.rfind("/lookup/", 0) != 0) out.push_back(r);
        }
        return out;
    }

    // Drives the future to its end and returns the value. A failure is rethrown by get and ends
    // the test.
    template <class T>
    T await(base::runtime::Future<T> f) {
        return drive(std::move(f)).get();
    }

    // Turns a failed future into its text, and gives "no failure" when it succeeded, so that
    // comparing with the expected text fails clearly. It catches only what the future carries: an
    // exception thrown by the service call itself arises while the argument is evaluated, before
    // the try block is entered.
    template <class T>
    std::string failure(base::runtime::Future<T> f) {
        drive(f);
        try {
            f.get();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }
};

// Used both as the argument of create and update and to compute the body expected on the wire, so
// the two cannot drift apart.
model::WritableCatalogConfiguration writable() {
    model::WritableCatalogConfiguration w;
    w.id = "demo";
    w.name = "N";
    w.summary = "S";
    w.description = "D";
    return w;
}

// Calls twelve operations one after another, each awaited before the next begins. The recorded
// order therefore equals the call order, and the table below can be compared by index; a new call
// needs its row at the same position.
TEST_F(ConfigServiceTest, EveryRequestOnTheWire) {
    const std::string base = "/config/v1";
    const std::string cat = base + "/catalogs/zri:ostrel:data:::demo";
    fake.on("GET", cat, Reply::json(CatalogDoc));
    fake.on("HEAD", cat, Reply::json(""));
    fake.on("GET", cat + "/subsetsFingerprint", Reply::json(R"({"subsetsFingerprint":"f","subsets":[],"areas":[]})"));
    fake.on("GET", base + "/catalogs", Reply::json(R"({"results":{"items":[)" + CatalogDoc + "]}}"));
    fake.on("POST", base + "/catalogs", Reply::json(R"({"href":"h1","other":1})", 202));
    fake.on("PUT", cat, Reply::json(R"({"href":"h2"})"));
    fake.on("DELETE", cat, Reply::json(R"({"href":"h3"})"));
    // Status 202 is deliberate here: this removal refuses 200, as a later test shows, while the
    // other deletions in this list are answered with 200.
    fake.on("DELETE", cat + "/automaticVersionDeletion", Reply::json(R"({"href":"h4"})", 202));
    fake.on("PATCH", cat + "/layers/L1", Reply::json(R"({"href":"h5"})"));
    fake.on("DELETE", cat + "/layers/L1", Reply::json(R"({"href":"h6"})"));
    fake.on("GET", base + "/subscriptions/status/tok", Reply::json(R"({"status":"active"})"));
    fake.on("DELETE", base + "/subscriptions/zri:ostrel:data:::demo", Reply::json(R"({"statusToken":"t"})"));

    const auto z = catalog;
    const auto s = settings();
    EXPECT_EQ(await(service->getConfig(z, s)).version, 3);
    EXPECT_TRUE(await(service->exists(z, s)));
    EXPECT_EQ(await(service->getSubsetsFingerprint(z, s)).fingerprint, "f");
    model::ListCatalogsParams params;
    params.accessType = model::AccessType::Manage;
    params.coverage = {"DE"};
    // The blank shows the encoding, since "b t" has to arrive as b%20t.
    params.billingTag = "b t";
    auto listed = await(service->listCatalogs(params, s));
    EXPECT_EQ(listed->next()->id, "demo");
    // The source signals its end with an empty optional after the only item.
    EXPECT_FALSE(listed->next().has_value());
    EXPECT_EQ(await(service->createCatalog(writable(), s)).href, "h1");
    EXPECT_EQ(await(service->updateCatalog(z, writable(), s)).href, "h2");
    EXPECT_EQ(await(service->deleteCatalog(z, s)).href, "h3");
    EXPECT_EQ(await(service->removeAutomaticVersionDeletion(z, s)).href, "h4");
    EXPECT_EQ(await(service->updateLayer(z, "L1", s, model::UpdatableVersionLayer{}.updateName("x"))).href, "h5");
    EXPECT_EQ(await(service->deleteLayer(z, "L1", s)).href, "h6");
    EXPECT_TRUE(await(service->subscriptionStatus("tok", s)).isActive());
    EXPECT_EQ(await(service->unsubscribe(z, s)).statusToken, "t");

    // The query is the operation's own part, without the dscid that is added to each request. A
    // body of "*" stands for the marshalled catalog, and an empty body means that none may be
    // sent.
    struct Expected {
        std::string method, path, query, body;
    } expected[] = {
        {"GET", cat, "", ""},
        {"HEAD", cat, "", ""},
        {"GET", cat + "/subsetsFingerprint", "", ""},
        {"GET", base + "/catalogs", "billingTag=b%20t&access=manage&coverage=DE&verbose=true", ""},
        {"POST", base + "/catalogs", "flags=noRedirects", "*"},
        {"PUT", cat, "flags=noRedirects", "*"},
        {"DELETE", cat, "", ""},
        {"DELETE", cat + "/automaticVersionDeletion", "", ""},
        {"PATCH", cat + "/layers/L1", "flags=noRedirects", R"({"name":"x"})"},
        {"DELETE", cat + "/layers/L1", "flags=noRedirects", ""},
        {"GET", base + "/subscriptions/status/tok", "", ""},
        {"DELETE", base + "/subscriptions/zri:ostrel:data:::demo", "", ""},
    };
    auto got = apiRequests();
    // Fatal, because the loop below indexes both lists with the same counter.
    ASSERT_EQ(got.size(), std::size(expected));
    const std::string catalogBody = DefaultConfigService::marshalWritableConfig(writable());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const auto& g = got[i];
        const auto& e = expected[i];
        EXPECT_EQ(g.method, e.method) << i;
        EXPECT_EQ(g.path, e.path) << i;
        auto dscid = g.query.rfind("dscid=");
        ASSERT_NE(dscid, std::string::npos) << i;
        // Cuts the trailing dscid together with the & before it. For flags=noRedirects&dscid=...
        // the position is 18, and the first 17 characters remain. When dscid stands alone the
        // position is 0, and subtracting 1 would wrap to a huge length and keep the whole query.
        std::string own = g.query.substr(0, dscid == 0 ? 0 : dscid - 1);
        EXPECT_EQ(own, e.query) << i << " " << g.method << " " << g.path;
        EXPECT_EQ(g.body, e.body == "*" ? catalogBody : e.body) << i;
        EXPECT_EQ(g.header("Accept"), std::optional<std::string>("application/json")) << i;
        EXPECT_EQ(g.header("Authorization"), std::optional<std::string>("Bearer secret-token")) << i;
        // The content type is checked only for requests that carry a body.
        if (!e.body.empty()) {
            EXPECT_EQ(g.header("Content-Type"), std::optional<std::string>("application/json")) << i;
        }
    }
}

// A missing catalog is an answer, not an error, so 404 gives false. Status 204 also gives false
// although it is a success code: of the statuses tried, only 200 means that the catalog exists.
TEST_F(ConfigServiceTest, ExistsJudgesTheStatus) {
    const std::string cat = "/config/v1/catalogs/zri:ostrel:data:::demo";
    struct Case {
        int status;
        bool exists;
    } cases[] = {{200, true}, {404, false}, {204, false}};
    for (const auto& c : cases) {
        fake.on("HEAD", cat, Reply::json("", c.status));
        EXPECT_EQ(await(service->exists(catalog, settings())), c.exists) << c.status;
    }
    // Being refused access says nothing about existence, so the call fails instead of returning
    // false. Only the fixed start of the message is compared, up to the tid.
    fake.on("HEAD", cat, Reply::json("", 403));
    EXPECT_NE(failure(service->exists(catalog, settings())).find("Error executing request with tid="),
              std::string::npos);
}

TEST_F(ConfigServiceTest, AutomaticVersionDeletionRemovalAndListingJudgements) {
    const std::string cat = "/config/v1/catalogs/zri:ostrel:data:::demo";
    // Even 200 with a well-formed body is refused, because this operation expects 202. The 409
    // takes the same route and gives the same wording with its own status text.
    for (int status : {200, 409}) {
        fake.on("DELETE", cat + "/automaticVersionDeletion", Reply::json(R"({"href":"h"})", status));
        auto f = service->removeAutomaticVersionDeletion(catalog, settings());
        drive(f);
        try {
            f.get();
            // Records a missing failure without throwing, so the handler below is not entered by
            // accident. An exception of another type would escape and fail the test.
            ADD_FAILURE() << status;
        } catch (const DataClientNonRetriableException& e) {
            auto st = statusText(status);
            EXPECT_EQ(std::string(e.what()),
                      "Automatic Version Deletion removal failed for catalog zri:ostrel:data:::demo "
                      "with unexpected status code " +
                          st + ".. Status Code: " + st + ", Body: {\"href\":\"h\"}");
        }
    }
    // An empty success is not read as an empty list.
    fake.on("GET", "/config/v1/catalogs", Reply::json("", 204));
    EXPECT_EQ(failure(service->listCatalogs({}, settings())),
              "list catalogs request failed with unexpected status code 204 No Content. Status Code: 204 No Content, "
              "Body: ");
    // The status is the accepted one, but the body lacks the link that the caller needs to follow
    // the operation, so the call fails.
    fake.on("POST", "/config/v1/catalogs", Reply::json(R"({"other":1})", 202));
    EXPECT_NE(failure(service->createCatalog(writable(), settings())).find("href"), std::string::npos);
    // The body is a valid catalog, yet the answer is refused for its content type, which the
    // message names.
    fake.on("GET", cat, Reply::text(CatalogDoc, 200));
    EXPECT_NE(failure(service->getConfig(catalog, settings())).find("text/plain"), std::string::npos);
}

// Links are requested as received; only a link at the API's origin gets the token.
TEST_F(ConfigServiceTest, LinksAreFollowedWithTheTokenOnlyAtTheApiOrigin) {
    // Scripted by path alone; the query added to the link below does not keep it from matching.
    fake.on("GET", "/status/op1", Reply::json(R"({"status":"success","item":{"href":"x"}})"));
    fake.on("GET", "/result/cat", Reply::json(CatalogDoc));
    auto own = await(service->status(settings(), fake.url() + "/status/op1?a=b"));
    EXPECT_TRUE(own.isSuccess());
    EXPECT_EQ(await(service->getConfigFromHref(settings(), fake.url() + "/result/cat")).id, "demo");
    // The same server reached as localhost. The port is equal but the host differs from the one in
    // the API's address, so it counts as another origin while still answering.
    auto foreign = "http://localhost:" + std::to_string(fake.port()) + "/status/op1";
    EXPECT_TRUE(await(service->status(settings(), foreign)).isSuccess());
    auto got = apiRequests();
    ASSERT_EQ(got.size(), 3u);
    // The link's own query is kept at the front, and dscid is appended behind it.
    EXPECT_EQ(got[0].query.substr(0, 4), "a=b&");
    EXPECT_EQ(got[0].header("Authorization"), std::optional<std::string>("Bearer secret-token"));
    // Compares the full list of values, so a second Accept header would be noticed.
    EXPECT_EQ(got[0].headerValues("Accept"), std::vector<std::string>{"application/json"});
    EXPECT_TRUE(got[1].header("Authorization").has_value());
    // The foreign link is still requested and its answer used; only the credentials are held back.
    EXPECT_FALSE(got[2].header("Authorization").has_value());
}

// Three pages hold one, zero and two items, giving three in total. The empty middle page still has
// a token, so paging must be ended by the missing token and not by a page without items.
TEST_F(ConfigServiceTest, SubscriptionsArePagedUntilAPageWithoutToken) {
    const std::string sub =
        R"({"subscriptionName":"s","subscriptionZri":"zri:ostrel:data:::s1","sourceCatalog":"zri:ostrel:data:::a",)"
        R"("sourceLayer":"l","destinationCatalog":"zri:ostrel:data:::b","destinationLayer":"m",)"
        R"("owner":{"organisation":{"id":"o"},"creator":{"id":"c"}},"version":1,"created":"2021-01-01T00:00:00Z",)"
        R"("updated":"2021-01-01T00:00:00Z","status":{"state":"active"},"interactiveMapSubscription":{"type":"perFeature"}})";
    std::atomic<int> page{0};
    fake.on("GET", "/config/v1/subscriptions", [&](const RecordedRequest& r) {
        // Counts requests from 0 and thereby picks the page to serve. Whatever follows the second
        // request gets the last page, which has no token.
        int n = page++;
        if (n == 0) return Reply::json(R"({"items":[)" + sub + R"(],"nextPageToken":"p2"})");
        if (n == 1) {
            EXPECT_EQ(queryParam(r.query, "pageToken"), "p2");
            return Reply::json(R"({"items":[],"nextPageToken":"p3"})");
        }
        return Reply::json(R"({"items":[)" + sub + "," + sub + "]}");
    });
    auto all = await(service->listSubscriptions(7, settings()));
    EXPECT_EQ(all.size(), 3u);
    auto got = apiRequests();
    ASSERT_EQ(got.size(), 3u);
    // The page size is repeated on each request, not only on the first.
    for (const auto& r : got) EXPECT_EQ(queryParam(r.query, "limit"), "7");
    EXPECT_EQ(queryParam(got[0].query, "pageToken"), "");

    page = 0;
    // A page without an items member is a failure, and the message names just the request class.
    fake.on("GET", "/config/v1/subscriptions", Reply::json(R"({"limit":1})"));
    EXPECT_EQ(failure(service->listSubscriptions(std::nullopt, settings())),
              "Request class com.ostrel.platform.data.client.service.config.ListSubscriptions failed");
    fake.on("GET", "/config/v1/subscriptions", Reply::json("", 204));
    EXPECT_EQ(failure(service->listSubscriptions(std::nullopt, settings())),
              "Request class com.ostrel.platform.data.client.service.config.ListSubscriptions failed with unexpected "
              "status code 204 No Content. Status Code: 204 No Content, Body: ");
}

// The first answer is 503 and the second is the catalog, so the caller sees a plain success. The
// idempotency key ties both attempts together, while dscid is new for each one and cannot serve to
// recognise a repetition.
TEST_F(ConfigServiceTest, A503IsRetriedWithTheSameIdempotencyKey) {
    std::atomic<int> calls{0};
    fake.on("GET", "/config/v1/catalogs/zri:ostrel:data:::demo",
            [&](const RecordedRequest&) { return calls++ == 0 ? Reply::json("busy", 503) : Reply::json(CatalogDoc); });
    EXPECT_EQ(await(service->getConfig(catalog, settings())).id, "demo");
    auto got = apiRequests();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].header("X-Idempotency-Key"), got[1].header("X-Idempotency-Key"));
    EXPECT_NE(queryParam(got[0].query, "dscid"), queryParam(got[1].query, "dscid"));
}

// Values from outside are one path segment each: they can neither climb the path nor start a query.
TEST_F(ConfigServiceTest, PathValuesAreEncodedSegments) {
    // Matches any path below the API, so a wrongly encoded path is still answered and then shows
    // up in the comparison instead of as a missing route.
    fake.onPrefix("DELETE", "/config/v1/", [](const RecordedRequest&) { return Reply::json(R"({"href":"h"})"); });
    auto odd = zri::ZRI::fromString("zri:ostrel:data:::x/../y?z#%");
    await(service->deleteLayer(odd, "a b/c", settings()));
    auto got = apiRequests();
    ASSERT_EQ(got.size(), 1u);
    // Slash, question mark, hash and percent are encoded, while colons and dots stay as they are.
    // The "/../" inside the name thus becomes %2F..%2F and remains part of a single segment.
    EXPECT_EQ(got[0].path, "/config/v1/catalogs/zri:ostrel:data:::x%2F..%2Fy%3Fz%23%25/layers/a%20b%2Fc");
    EXPECT_EQ(got[0].query.substr(0, 17), "flags=noRedirects");
    // Dots are not changed by the encoding, so a value made only of one or two dots would still
    // act as a path step. Such values are refused at the call itself, before a future exists.
    EXPECT_THROW(service->deleteLayer(catalog, "..", settings()), std::invalid_argument);
    EXPECT_THROW(service->subscriptionStatus(".", settings()), std::invalid_argument);
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::config
