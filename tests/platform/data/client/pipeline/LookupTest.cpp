/*
 * Checks how the client finds the base URL of an API: from configuration and partition to the
 * lookup service's URL, from there over HTTP to a list of endpoints, and finally through the
 * locator's cache. DiscoveryService makes the requests and retries them, while the locator keeps
 * its answers per resource and signer and refreshes old ones in the background. A fake server
 * records the requests so that paths, headers and call counts can be compared, and a manual clock
 * ages the cache without waiting. Where work ends on other threads, the tests poll or wait with a
 * real-time limit.
 */
#include <gtest/gtest.h>

#include <future>

#include "PipelineFixture.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/http/UriUtils.h"

namespace ostrel::platform::data::client::testing {
namespace {

using base::runtime::Future;

// The value must end up as exactly one path segment, so slash, question mark, hash and space are
// encoded. Colons stay as they are, which keeps resource names readable. A percent sign is encoded
// even if it looks like an escape: "%3A" becomes "%253A", so that decoding once gives back the
// input.
TEST(UriUtilsTest, PathSegments) {
    struct Case {
        std::string value;
        std::optional<std::string> segment;
    } cases[] = {
        {"zri:ostrel:data:::demo", "zri:ostrel:data:::demo"},
        {"a/b?c#d", "a%2Fb%3Fc%23d"},
        {"50%", "50%25"},
        {"with space", "with%20space"},
        {"..x", "..x"},
        {"Az-09._~:b", "Az-09._~:b"},
        {"%3A", "%253A"},
        {"x:y%", "x:y%25"},
        {"\xC3\xA9", "%C3%A9"},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.segment) {
            EXPECT_EQ(UriUtils::pathSegment(c.value), *c.segment);
        } else {
            // "." and ".." cannot be kept as plain segments, because URI normalization removes
            // them and changes the path, and an empty value would leave no segment. Only the whole
            // value counts: "..x" is accepted.
            EXPECT_THROW(UriUtils::pathSegment(c.value), std::invalid_argument) << c.value;
        }
    }
}

TEST(UriUtilsTest, TrustedLinks) {
    struct Case {
        std::string link;
        std::string api;
        bool trusted;
    } cases[] = {
        {"https://api.example/blob/v1/x", "https://api.example/blob/v1", true},
        {"https://API.example:443/status", "https://api.example/query/v1", true},
        {"https://api.example:8443/status", "https://api.example/query/v1", false},
        {"https://evil.example/status", "https://api.example/query/v1", false},
        {"http://api.example/status", "https://api.example/query/v1", false},
        {"http://api.example/status", "http://api.example/query/v1", false},  // plain text off loopback
        {"http://127.0.0.1:8080/s", "http://127.0.0.1:8080/q", true},
        {"http://localhost:8080/s", "http://localhost:8080/q", true},
        {"/relative", "https://api.example/q", false},
        {"ftp://api.example/x", "https://api.example/q", false},
    };
    for (const auto& c : cases) EXPECT_EQ(UriUtils::isTrustedLink(c.link, c.api), c.trusted) << c.link;
}

struct LookupTest : PipelineFixture {
    // env overrides the choice made from the partition, and nullopt leaves the choice to it. The
    // extra text replaces the whole settings section; when it is empty, an unrelated key stands in
    // so that nothing relevant is configured. Log lines go to lookupLogs, where tests can search
    // them.
    std::shared_ptr<DiscoveryService> service(std::optional<std::string> env, const std::string& extra = "") {
        auto section = base::config::Config::parseString(extra.empty() ? "x = 1" : extra).resolve();
        return std::make_shared<DiscoveryService>(section, env, executor, std::nullopt,
                                                  RetryPolicyType::NormalRetryType, ctx, nullptr, lookupLogs.logger);
    }
    std::string lookupAnswer(const std::string& api, const std::string& version, const std::string& base) {
        return "[{\"api\":\"other\",\"version\":\"v9\",\"baseURL\":\"http://x\",\"parameters\":{}},{\"api\":\"" + api +
               "\",\"version\":\"" + version + "\",\"baseURL\":\"" + base +
               "\",\"parameters\":{\"k\":\"v\"},\"extra\":1}]";
    }
};

// An explicit environment wins over the partition: "ostrel" with partition "ostrel-dev" still
// gives the production URL. With neither of them, production is the default. A "custom"
// environment has no built-in URL and fails unless one is configured.
TEST_F(LookupTest, EnvironmentSelection) {
    struct Case {
        std::optional<std::string> env;
        std::optional<std::string> partition;
        std::string extra;
        std::string result;  // the URL, or the error text
        bool error;
    } cases[] = {
        {std::nullopt, "ostrel", "", DiscoveryService::ProdUrl, false},
        {std::nullopt, "ostrel-dev", "", DiscoveryService::SitUrl, false},
        {std::nullopt, std::nullopt, "", DiscoveryService::ProdUrl, false},
        {std::nullopt, "ostrel-dev", "discovery-service-sit-url = \"https://sit.test\"", "https://sit.test", false},
        {std::string("ostrel"), "ostrel-dev", "", DiscoveryService::ProdUrl, false},
        {std::nullopt, "mars", "", "'mars' is invalid configuration for `discovery-service-env` property", true},
        {std::nullopt, "local", "",
         "For the 'local' environment, please add com.ostrel.platform.data.client.local-support_1.19 to your "
         "dependencies.",
         true},
        {std::string("custom"), "ostrel", "",
         "Discovery env is set to 'custom' but `discovery-service-url` property is not defined", true},
        {std::string("custom"), "ostrel", "discovery-service-url = \"http://here\"", "http://here", false},
        // The API lookup URL of credentials serves as well: the lookup API's path is not doubled.
        {std::string("custom"), "ostrel", "discovery-service-url = \"http://here/lookup/v1\"", "http://here", false},
        {std::string("custom"), "ostrel", "discovery-service-url = \"http://here/base/lookup/v1/\"", "http://here/base",
         false},
        {std::nullopt, "ostrel", "discovery-service-prod-url = \"https://prod.test/\"", "https://prod.test", false},
    };
    for (const auto& c : cases) {
        auto s = service(c.env, c.extra);
        // Choosing the URL is a plain call without network traffic, so a bad setting shows up as
        // an exception from the call itself.
        if (!c.error) {
            EXPECT_EQ(s->serviceUrlFromPartition(c.partition), c.result);
            continue;
        }
        try {
            s->serviceUrlFromPartition(c.partition);
            ADD_FAILURE() << c.result;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), c.result);
        }
    }
}

TEST_F(LookupTest, PathsAndQueryOnTheWire) {
    fake.onPrefix("GET", "/lookup/v1/", [](const support::RecordedRequest&) { return support::Reply::json("[]"); });
    auto s = service(std::string("custom"), "discovery-service-url = \"" + fake.url() +
                                                "\"\ndiscovery-service-enable-experimental-apis = true");
    // The resource name contains a slash, dots, a question mark and a hash. All of it must arrive
    // as one segment, without climbing a level or starting a query.
    auto odd = zri::ZRI("ostrel", "data", "", "", "a/../b?c#d");
    drive(s->discover({std::string("ostrel"), odd}, signer));
    // Without a resource the request goes to the platform-wide path.
    drive(s->discover({std::string("ostrel"), std::nullopt}, signer));
    auto reqs = fake.requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].path, "/lookup/v1/resources/zri:ostrel:data:::a%2F..%2Fb%3Fc%23d/apis");
    EXPECT_EQ(reqs[1].path, "/lookup/v1/platform/apis");
    // Only the front of the query is compared, since the value of dscid differs with each request.
    EXPECT_EQ(reqs[0].query.rfind("flags=experimentalApis&dscid=", 0), 0u) << reqs[0].query;
    EXPECT_EQ(reqs[0].header("Authorization"), "Bearer secret-token");
    EXPECT_EQ(reqs[0].header("Accept"), "application/json");
    EXPECT_EQ(reqs[0].header("User-Agent"), RequestResponseHandler::baseUserAgent());
    EXPECT_TRUE(reqs[0].header("X-Idempotency-Key"));
}

TEST_F(LookupTest, AnApiLookupUrlComposesEachPathOnce) {
    fake.onPrefix("GET", "/lookup/v1/", [](const support::RecordedRequest&) { return support::Reply::json("[]"); });
    // The configured URL already ends in the lookup API's path. Both requests below must contain
    // that path once, not twice.
    auto s = service(std::string("custom"), "discovery-service-url = \"" + fake.url() + "/lookup/v1\"");
    drive(s->discover({std::string("ostrel"), zri::ZRI::fromString("zri:ostrel:data:::demo")}, signer));
    drive(s->discover({std::string("ostrel"), std::nullopt}, signer));
    auto reqs = fake.requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].path, "/lookup/v1/resources/zri:ostrel:data:::demo/apis");
    EXPECT_EQ(reqs[1].path, "/lookup/v1/platform/apis");
    // The suffix is cut only as complete segments, so "/lookup/v10" stays. A value consisting of
    // nothing but the suffix is kept too, as no base would remain.
    for (const auto& [url, base] : std::vector<std::pair<std::string, std::string>>{
             {"https://h/lookup/v1", "https://h"},
             {"https://h/lookup/v1/", "https://h"},
             {"https://h/", "https://h"},
             {"https://h/lookup/v10", "https://h/lookup/v10"},
             {"/lookup/v1", "/lookup/v1"},
         }) {
        EXPECT_EQ(DiscoveryService::serviceBaseUrl(url), base) << url;
    }
}

TEST_F(LookupTest, RetriesRetriableStatusesAndEndsOnOthers) {
    // The handler shares ownership of the counter, so the counter lives as long as the handler
    // does.
    auto calls = std::make_shared<std::atomic<int>>(0);
    fake.on("GET", "/lookup/v1/platform/apis", [calls](const support::RecordedRequest&) {
        // The first request gets a 503, which is retriable, and the second an empty list, which
        // counts as a successful answer.
        return ++*calls == 1 ? support::Reply::text("busy", 503) : support::Reply::json("[]");
    });
    auto s = service(std::string("custom"), "discovery-service-url = \"" + fake.url() + "\"");
    auto ok = drive(s->discover({std::nullopt, std::nullopt}, signer));
    ASSERT_FALSE(ok.error()) << failureText(ok.error());
    auto reqs = fake.requests();
    ASSERT_EQ(reqs.size(), 2u);
    auto d1 = queryParam(reqs[0].query, "dscid");
    auto d2 = queryParam(reqs[1].query, "dscid");
    // Each attempt has a request id of its own. The first 7 characters are the 6 of the template
    // id and the dash behind it, and these must agree.
    EXPECT_NE(d1, d2);
    EXPECT_EQ(d1.substr(0, 7), d2.substr(0, 7));  // one template id per lookup
    EXPECT_TRUE(lookupLogs.has("warning Retry #1 for DiscoveryService"));

    // 404 is not retriable, so the lookup fails with the server's text in its message.
    fake.on("GET", "/lookup/v1/resources/zri:ostrel:data:::gone/apis", support::Reply::text("no such catalog", 404));
    auto missing = drive(s->discover({std::string("ostrel"), zri::ZRI::fromString("zri:ostrel:data:::gone")}, signer));
    try {
        missing.get();
        ADD_FAILURE();
    } catch (const DataClientNonRetriableException& e) {
        // The request id in the middle of the message is random, so the start and the end are
        // checked separately.
        EXPECT_EQ(e.message()->rfind("Unexpected response status 404 Not Found for request GET " + fake.url() +
                                         "/lookup/v1/resources/zri:ostrel:data:::gone/apis?dscid=",
                                     0),
                  0u)
            << *e.message();
        EXPECT_TRUE(e.message()->ends_with(
            "\n\tServer response: no such catalog. Status Code: 404 Not Found, Body: no such catalog"));
    }
    // The closing line is written by a continuation that may run just after the caller sees the failure.
    lookupLogs.waitFor("failed by");
    EXPECT_TRUE(lookupLogs.has("error discovery for Some(zri:ostrel:data:::gone) failed by"));
}

// One answer lists all endpoints of a resource, so asking for a second API of the same catalog
// must not cause another request. The counts after each step show which calls reached the server.
TEST_F(LookupTest, LocatorCachesPerResourceAndSigner) {
    fake.on(
        "GET", "/lookup/v1/resources/zri:ostrel:data:::demo/apis",
        support::Reply::json("[{\"api\":\"query\",\"version\":\"v1\",\"baseURL\":\"http://q\",\"parameters\":{}},"
                             "{\"api\":\"metadata\",\"version\":\"v1\",\"baseURL\":\"http://m\",\"parameters\":{}}]"));
    fake.on(
        "GET", "/lookup/v1/platform/apis",
        support::Reply::json("[{\"api\":\"config\",\"version\":\"v1\",\"baseURL\":\"http://c\",\"parameters\":{}}]"));
    auto other = zri::ZRI::fromString("zri:ostrel:data:::other");
    // The context stores the address of the API type, not a copy, so the argument must outlive the
    // lookup. The constants passed here do.
    auto locate = [&](const ApiType& api, std::optional<zri::ZRI> z, std::shared_ptr<const HttpRequestSigner> s) {
        return drive(locator->locateEndpoint(LocatorContext{&api, std::move(z), std::move(s)}));
    };
    EXPECT_EQ(locate(ApiType::QueryApiType, catalog, signer).get().baseUrl, "http://q");
    EXPECT_EQ(locate(ApiType::MetadataApiType, catalog, signer).get().baseUrl, "http://m");
    EXPECT_EQ(fake.count("GET", "/lookup/v1/resources/zri:ostrel:data:::demo/apis"), 1u);
    // A cached answer resolves on the calling thread, with no hop to an executor.
    EXPECT_TRUE(locator->locateEndpoint(LocatorContext{&ApiType::QueryApiType, catalog, signer}).isReady());
    // Platform-wide APIs of two catalogs of one partition share one lookup.
    EXPECT_EQ(locate(ApiType::ConfigApiType, catalog, signer).get().baseUrl, "http://c");
    // No answer is registered for the second catalog's own path, so this succeeds only through the
    // platform-wide entry.
    EXPECT_EQ(locate(ApiType::ConfigApiType, other, signer).get().baseUrl, "http://c");
    EXPECT_EQ(fake.count("GET", "/lookup/v1/platform/apis"), 1u);
    // Another signer object: another lookup.
    auto second = std::make_shared<TestSigner>();
    // The signer is part of the key by identity: a new object of the same class does not find the
    // first one's entry, and the count goes from 1 to 2.
    locate(ApiType::QueryApiType, catalog, second);
    EXPECT_EQ(fake.count("GET", "/lookup/v1/resources/zri:ostrel:data:::demo/apis"), 2u);
    // A version that the answer lacks.
    auto wrong = locate(ApiType::BlobstoreV2ApiType, catalog, signer);
    try {
        wrong.get();
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()).rfind(
                      "cannot resolve url for [LocatorContext(BlobstoreV2ApiType,Some(zri:ostrel:data:::demo)", 0),
                  0u)
            << e.what();
    }
    // An API missing from a cached answer fails from that answer. The count staying at 2 shows
    // that no new lookup was made.
    EXPECT_EQ(fake.count("GET", "/lookup/v1/resources/zri:ostrel:data:::demo/apis"), 2u);
}

TEST_F(LookupTest, FailedLoadIsNotCachedAndOldAnswersAreRefreshed) {
    auto calls = std::make_shared<std::atomic<int>>(0);
    fake.on("GET", "/lookup/v1/resources/zri:ostrel:data:::demo/apis", [calls](const support::RecordedRequest&) {
        int n = ++*calls;
        if (n == 1) return support::Reply::text("denied", 403);
        return support::Reply::json("[{\"api\":\"query\",\"version\":\"v1\",\"baseURL\":\"http://q" +
                                    std::to_string(n) + "\",\"parameters\":{}}]");
    });
    LocatorContext c{&ApiType::QueryApiType, catalog, signer};
    EXPECT_TRUE(drive(locator->locateEndpoint(c)).error());
    // A failed load must leave no entry behind, or the next call would get the 403 again instead
    // of asking the server.
    EXPECT_EQ(locator->cachedEntries(), 0u);
    EXPECT_EQ(drive(locator->locateEndpoint(c)).get().baseUrl, "http://q2");
    // This call is answered from the cache, which the count of 2 confirms.
    EXPECT_EQ(drive(locator->locateEndpoint(c)).get().baseUrl, "http://q2");
    EXPECT_EQ(calls->load(), 2);
    // Older than one hour: the old answer is served while the refresh runs, then the new one.
    clock->advance(std::chrono::hours(1) + std::chrono::seconds(1));
    EXPECT_EQ(drive(locator->locateEndpoint(c)).get().baseUrl, "http://q2");
    std::string now;
    // The refresh finishes on another thread at an unknown moment, so the loop polls against the
    // real clock. The manual clock stands still meanwhile, so the fresh entry does not age.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (now != "http://q3" && std::chrono::steady_clock::now() < deadline) {
        now = drive(locator->locateEndpoint(c)).get().baseUrl;
        std::this_thread::yield();
    }
    EXPECT_EQ(now, "http://q3");
    // However often the loop asked, there was a single refresh: one failure, one load and one
    // refresh make 3.
    EXPECT_EQ(calls->load(), 3);
}

// The order of steps matters: fill the cache, age it, start the refresh, wait until the server
// holds that request, free the locator, and only then let the answer through.
TEST_F(LookupTest, ARefreshThatEndsAfterItsLocatorIsGoneIsDropped) {
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto gate = std::make_shared<std::promise<void>>();
    // A shared future lets any number of handler calls wait for the same gate, and each handler
    // copy keeps it alive.
    auto opened = gate->get_future().share();
    fake.on("GET", "/lookup/v1/resources/zri:ostrel:data:::demo/apis", [calls, opened](const support::RecordedRequest&) {
        // The first request passes, as it has to fill the cache. Later ones block until the gate
        // opens.
        if (++*calls > 1) opened.wait();
        return support::Reply::json("[{\"api\":\"query\",\"version\":\"v1\",\"baseURL\":\"http://q\",\"parameters\":{}}]");
    });
    // The cache keeps the signer of its key: once the refresh has ended, its cache goes and the signer with it. The
    // test waits for that, so that nothing the refresh runs on the executor's workers outlives the fixture's runtime.
    auto released = std::make_shared<std::promise<void>>();
    auto gone = released->get_future();
    {
        // The custom deleter reports the moment the last owner lets go. The pointer is moved into
        // the context, and the enclosing block ends the test's own hold, so afterwards only the
        // cache side can keep the signer alive.
        std::shared_ptr<TestSigner> own(new TestSigner, [released](TestSigner* s) {
            delete s;
            released->set_value();
        });
        LocatorContext c{&ApiType::QueryApiType, catalog, std::move(own)};
        EXPECT_EQ(drive(locator->locateEndpoint(c)).get().baseUrl, "http://q");
        clock->advance(std::chrono::hours(1) + std::chrono::seconds(1));
        EXPECT_EQ(drive(locator->locateEndpoint(c)).get().baseUrl, "http://q");  // starts the refresh
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (calls->load() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // The refresh has to be under way before the locator is reset, otherwise the case under test
    // would not occur.
    ASSERT_EQ(calls->load(), 2);
    locator.reset();
    gate->set_value();
    // The answer lands in the cache the refresh holds, not in the freed locator (the sanitizers watch this).
    ASSERT_EQ(gone.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // Reached only after the signer's release has been seen.
    runtime.terminate(std::chrono::seconds(10));
}

TEST_F(LookupTest, ConfigurationErrorsAreRaisedByTheCall) {
    auto prod = service(std::nullopt);
    // The service has no explicit environment, so the partition in the resource name, here the
    // unknown "mars", decides.
    DefaultEndpointLocator l(prod, ctx, FiniteDuration(1, TimeUnit::Hours));
    LocatorContext c{&ApiType::QueryApiType, zri::ZRI::fromString("zri:mars:data:::demo"), signer};
    // The exception comes straight from locateEndpoint, not through the returned future, and no
    // cache entry is left.
    EXPECT_THROW(l.locateEndpoint(c), std::invalid_argument);
    EXPECT_EQ(l.cachedEntries(), 0u);
}

TEST(LookupParseTest, Answers) {
    // Unknown members such as "more" are ignored, so the service may add fields without breaking
    // the client.
    auto r = DiscoveryService::parseResponse(
        "[{\"api\":\"blob\",\"version\":\"v1\",\"baseURL\":\"https://b\",\"parameters\":{\"a\":\"1\"},\"more\":true}]");
    ASSERT_EQ(r.endpoints.size(), 1u);
    EXPECT_EQ(r.endpoints[0], (LookupService::ServiceEndpointDetails{"blob", "v1", "https://b", {{"a", "1"}}}));
    // A wrong outer type, an element that is no object, missing members and text that is not JSON
    // all lead to the same exception type.
    for (const char* bad : {"{}", "[1]", "[{\"api\":\"blob\"}]", "not json"}) {
        EXPECT_THROW(DiscoveryService::parseResponse(bad), std::invalid_argument) << bad;
    }
}

}  // namespace
}  // namespace ostrel::platform::data::client::testing
