// The platform and resource lookups of the local service, forwarding off: exact answers with base URLs on the
// address by which the request reached the service, and the refusals of bad resource names.
#include <gtest/gtest.h>
#include <httplib.h>

#include <boost/json.hpp>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/data/local/dataservice/server/lookup/LookupRecords.h"
#include "platform/data/local/dataservice/server/lookup/PlatformApiServlet.h"
#include "platform/data/local/dataservice/server/lookup/ResourcesApiServlet.h"
#include "platform/data/local/server/ServerTestSupport.h"

namespace {

using namespace ostrel::platform::data::local;
using dataservice::server::lookup::API;

// Both lookup servlets run on one service that has the single catalog cat1, so other catalog names
// can be used as missing ones.
class LookupApiTest : public ::testing::Test {
protected:
    LookupApiTest()
        : service_({dataservice::server::lookup::PlatformApiServlet::api(),
                    dataservice::server::lookup::ResourcesApiServlet::api()},
                   {"cat1"}) {}

    httplib::Result get(const std::string& path, httplib::Headers headers = {}) {
        auto client = service_.client();
        // The paths go out exactly as written, so the colons of the resource names and the query
        // strings are not changed by the client's own encoding.
        client.set_url_encode(false);
        return client.Get(path, headers);
    }
    // The address that the test client connects to, and thus the base expected in answers unless a
    // test sends another Host header.
    std::string local() { return "http://127.0.0.1:" + std::to_string(service_.service().port()); }
    // For refusals only: it throws if the body is not JSON or has no "error" text.
    static std::string error(const httplib::Result& answer) {
        return std::string(boost::json::parse(answer->body).at("error").as_string());
    }

    servertest::LocalService service_;
};

TEST_F(LookupApiTest, PlatformApisPointBackAtTheService) {
    const auto list = get("/lookup/v1/platform/apis?flags=experimentalApis");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    EXPECT_EQ(list->get_header_value("Content-Type"), "application/json");
    // The whole body is compared as text, which also fixes the order of the entries and of their
    // keys.
    EXPECT_EQ(list->body, R"([{"api":"config","version":"v1","baseURL":")" + local() +
                              R"(/config/v1","parameters":{}},{"api":"artifact","version":"v1","baseURL":")" + local() +
                              R"(/artifact/v1","parameters":{}}])");

    // "metadata" is an API of catalogs and not of the platform, so it is unknown here; "Config"
    // shows that names are matched with their case.
    struct Case {
        std::string api, version;
        int status;
        std::string expected;  // the one base URL, or the error message
    } cases[] = {
        {"config", "v1", 200, local() + "/config/v1"},       {"artifact", "v1", 200, local() + "/artifact/v1"},
        {"config", "v2", 404, "key not found: (config,v2)"}, {"metadata", "v1", 404, "key not found: (metadata,v1)"},
        {"Config", "v1", 404, "key not found: (Config,v1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.api + "/" + c.version);
        const auto one = get("/lookup/v1/platform/apis/" + c.api + "/" + c.version);
        ASSERT_TRUE(one);
        ASSERT_EQ(one->status, c.status);
        if (c.status != 200) {
            EXPECT_EQ(error(one), c.expected);
            continue;
        }
        // A lookup of a single API still answers with an array, of one entry.
        const auto answer = boost::json::parse(one->body).as_array();
        ASSERT_EQ(answer.size(), 1u);
        EXPECT_EQ(answer[0].at("api").as_string(), c.api);
        EXPECT_EQ(answer[0].at("baseURL").as_string(), c.expected);
        EXPECT_TRUE(answer[0].at("parameters").as_object().empty());
    }
}

TEST_F(LookupApiTest, LocalCatalogListsTheNineEndpoints) {
    const auto list = get("/lookup/v1/resources/zri:local:data:::cat1/apis");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->status, 200);
    std::string expected = "[";
    // The third column is the mount path, which can differ from the API's name: "blob" v2 becomes
    // a base URL ending in "/blobstore/v2/catalogs/cat1".
    for (const auto& [api, version, mount] :
         std::vector<std::tuple<std::string, std::string, std::string>>{{"metadata", "v1", "/metadata/v1"},
                                                                        {"blob", "v1", "/blobstore/v1"},
                                                                        {"blob", "v2", "/blobstore/v2"},
                                                                        {"publish", "v2", "/publish/v2"},
                                                                        {"ingest", "v1", "/ingest/v1"},
                                                                        {"query", "v1", "/query/v1"},
                                                                        {"volatile-blob", "v1", "/volatile-blob/v1"},
                                                                        {"stream", "v2", "/stream/v2"},
                                                                        {"index", "v1", "/index/v1"}}) {
        // The text holds just "[" before the first entry, so its size is 1 and no comma is added;
        // each later entry gets one.
        expected += std::string(expected.size() > 1 ? "," : "") + R"({"api":")" + api + R"(","version":")" + version +
                    R"(","baseURL":")" + local() + mount + R"(/catalogs/cat1","parameters":{}})";
    }
    EXPECT_EQ(list->body, expected + "]");
}

TEST_F(LookupApiTest, ResourceRoutesAndTheirRefusals) {
    // A well-formed name whose partition is not exactly "local" counts as a cloud resource. With
    // forwarding off it gets this message, whatever catalog or API it names.
    const std::string offline = "Client tried to access cloud data, but remote access is disabled";
    // The malformed names show the order of the checks. "zri:local:data:::cat1" has the five
    // colons needed and "zri:local:data::cat1" only four. "local:data:::cat1" also has four, yet
    // the error is about the missing "zri:", so the prefix is checked before the colons are
    // counted. "zri:local:data:::" has enough colons but nothing after the last one.
    struct Case {
        std::string path;  // below /lookup/v1/resources/
        int status;
        std::string expected;  // the one base URL, or the start of the error message
    } cases[] = {
        {"zri:local:data:::cat1/apis/blob/v2", 200, "/blobstore/v2/catalogs/cat1"},
        {"zri:local:data:::cat1/apis/volatile-blob/v1", 200, "/volatile-blob/v1/catalogs/cat1"},
        // The service, region and account are not looked at.
        {"zri:local:anything:eu:acct:cat1/apis/index/v1", 200, "/index/v1/catalogs/cat1"},
        {"zri:local:data:::cat1/apis/blob/v3", 404, "key not found: (blob,v3)"},
        {"zri:local:data:::cat1/apis/config/v1", 404, "key not found: (config,v1)"},
        {"zri:local:data:::cat1/apis/Blob/v1", 404, "key not found: (Blob,v1)"},
        // A catalog that does not exist, checked before the pair.
        {"zri:local:data:::nope/apis", 404, "nope does not exist"},
        {"zri:local:data:::nope/apis/blob/v3", 404, "nope does not exist"},
        // Malformed names, in neither variant forwarded.
        {"zri:local:data::cat1/apis", 400, "requirement failed: a resource name must hold at least five colons"},
        {"local:data:::cat1/apis/blob/v1", 400, "requirement failed: a resource name must begin with \"zri:\""},
        {"zri:local:data:::/apis", 400, "requirement failed: the resource of a resource name must not be empty"},
        // Not local: capitals, other partitions.
        {"zri:LOCAL:data:::cat1/apis", 404, offline},
        {"zri:LOCAL:data:::cat1/apis/blob/v1", 404, offline},
        {"zri:ostrel:data:::cloudy/apis", 404, offline},
        {"zri:ostrel:data:::cloudy/apis/blob/v1?region=eu", 404, offline},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto answer = get("/lookup/v1/resources/" + c.path);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, c.status) << answer->body;
        if (c.status != 200) {
            // Compares only the beginning of the message, so the table can leave out what follows.
            EXPECT_EQ(error(answer).rfind(c.expected, 0), 0u) << error(answer);
            continue;
        }
        const auto entries = boost::json::parse(answer->body).as_array();
        ASSERT_EQ(entries.size(), 1u);
        // For answers with status 200 the table holds just the path; the address in front of it
        // depends on the port of this run.
        EXPECT_EQ(entries[0].at("baseURL").as_string(), local() + c.expected);
    }
}

TEST_F(LookupApiTest, BaseUrlsNameTheHostThatTheClientUsed) {
    const auto port = std::to_string(service_.service().port());
    // `base` is the expected start of the links. A host without a port gets 80, the default of
    // HTTP, and not the port the service listens on. 99999 is above 65535, the highest port
    // number, so that header is not used for links.
    struct Case {
        std::string host;
        int status;
        std::string base;
    } cases[] = {
        {"localhost:" + port, 200, "http://localhost:" + port},
        {"127.0.0.1:" + port, 200, "http://127.0.0.1:" + port},
        {"[::1]:" + port, 200, "http://[::1]:" + port},
        {"localhost", 200, "http://localhost:80"},
        // An accepted host name with something that is no port after it: links go to the address of the request.
        {"localhost:1@evil.example", 200, local()},
        {"localhost:99999", 200, local()},
        {"[::1]evil:" + port, 200, local()},
        // A host that is not the service's is refused before any handler.
        {"evil.example:" + port, 421, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        // Each host is tried on both servlets, since both build links from the request.
        for (const std::string path :
             {"/lookup/v1/platform/apis/config/v1", "/lookup/v1/resources/zri:local:data:::cat1/apis/query/v1"}) {
            // The header replaces the one the client would send; the connection itself still goes
            // to the loopback address.
            const auto answer = get(path, {{"Host", c.host}});
            ASSERT_TRUE(answer);
            ASSERT_EQ(answer->status, c.status) << answer->body;
            // A refused host has no links to look at, so only its status is checked.
            if (c.status != 200) continue;
            const auto url = std::string(boost::json::parse(answer->body).at(0).at("baseURL").as_string());
            EXPECT_EQ(url.substr(0, c.base.size() + 1), c.base + "/") << url;
        }
    }
}

TEST_F(LookupApiTest, CrossOriginAnswers) {
    auto client = service_.client();
    // The preflight asks for two headers and is granted only Authorization; X-Other is left out of
    // the answer without the request failing.
    const auto preflight = client.Options("/lookup/v1/resources/zri:local:data:::cat1/apis",
                                          {{"Access-Control-Request-Headers", "Authorization, X-Other"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 200);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"), "Authorization");
    // The service's own address as origin is echoed back in the header.
    const auto own = get("/lookup/v1/platform/apis", {{"Origin", local()}});
    EXPECT_EQ(own->get_header_value("Access-Control-Allow-Origin"), local());
    const auto foreign = get("/lookup/v1/platform/apis", {{"Origin", "http://evil.example"}});
    // Without this header a browser keeps the answer from a page of the foreign origin.
    EXPECT_FALSE(foreign->has_header("Access-Control-Allow-Origin"));
}

TEST(LookupRecordsTest, EqualityAndHashCoverAllFields) {
    const API base{"blob", "v1", "http://h:1/blobstore/v1/catalogs/c", {}};
    // Four copies of `base`, each then changed in one field, so a comparison that skips a field
    // fails for exactly that copy.
    std::vector<API> others{base, base, base, base};
    others[0].api = "query";
    others[1].version = "v2";
    others[2].baseURL = "http://h:2/blobstore/v1/catalogs/c";
    others[3].parameters = {{"k", "v"}};
    std::unordered_set<API> set{base};
    // A separate copy must be found, which needs equal records to have equal hashes.
    EXPECT_EQ(set.count(API(base)), 1u);
    for (const auto& other : others) {
        EXPECT_NE(other, base);
        // Equal hashes by chance would not upset this, as the set also compares the records before
        // it counts one.
        EXPECT_EQ(set.count(other), 0u);
    }
    // The answers of the tests above have empty parameters; this record shows how filled ones are
    // written, as a JSON object of strings.
    EXPECT_EQ(
        dataservice::server::lookup::writeApis({others[3]}),
        R"([{"api":"blob","version":"v1","baseURL":"http://h:1/blobstore/v1/catalogs/c","parameters":{"k":"v"}}])");
    // No records give an empty array, so a reader still gets valid JSON.
    EXPECT_EQ(dataservice::server::lookup::writeApis({}), "[]");
}

}  // namespace
