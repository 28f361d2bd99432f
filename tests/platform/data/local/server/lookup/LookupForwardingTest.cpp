// The resource lookup with forwarding on, the scripted platform as the cloud: names outside the partition "local"
// reach the cloud lookup with their query string, the client's headers but not those of its connection, and come
// back as the cloud answered; local catalogs and the platform lookup never leave the machine.
#include <gtest/gtest.h>
#include <httplib.h>

#include <boost/json.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/server/ApiAccess.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/lookup/PlatformApiServlet.h"
#include "platform/data/local/dataservice/server/lookup/ResourcesApiServlet.h"
#include "platform/data/local/server/ServerTestSupport.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

using namespace ostrel::platform::data::local;
using support::Reply;

// Puts the real lookup servlets between a plain HTTP client and a scripted platform that plays the
// cloud. A test scripts the cloud's replies, calls start(), sends requests with get(), and then
// compares both the answer and what cloudRequests() says arrived upstream. start() has to come
// before get(), which needs the server's port.
class LookupForwardingTest : public ::testing::Test {
protected:
    // The service with the real remote access, signing in at `tokenEndpoint`; its table maps the cloud's token
    // endpoint to `lookupApi` (the cloud's lookup API unless told otherwise).
    void start(bool forward, const std::string& tokenEndpoint = "", const std::string& lookupApi = "") {
        // This endpoint is the one key of the lookup table below. A test that passes another
        // `tokenEndpoint` therefore signs in with credentials the table has no entry for.
        const auto endpoint = cloud_.url() + "/oauth2/token";
        auto config = std::make_shared<dataservice::server::LocalDataServiceConfig>();
        config->forwardRemoteRequests = forward;
        // A test may call start() twice on the same folder; the catalog file is written the first
        // time and reused after that.
        if (!std::filesystem::exists(folder_.path() / "cat1.db"))
            servertest::writeCatalogFile(folder_.path(), "cat1", {});
        auto catalogs = std::make_shared<dataservice::db::FolderDsMount>(folder_.path());
        std::shared_ptr<dataservice::server::ApiAccess> access = std::make_shared<dataservice::server::RemoteApiAccess>(
            dataservice::server::OstrelAccountCredentials{tokenEndpoint.empty() ? endpoint : tokenEndpoint, "client",
                                                          "key-id", "key-secret", std::nullopt},
            std::nullopt,
            dataservice::server::RemoteApiAccess::LookupTable{
                {endpoint, lookupApi.empty() ? cloud_.url() + "/lookup/v1" : lookupApi}});
        // The mounter is a hook shared through TestBootstrap, so it's set before the server is
        // built and cleared once the server has started; otherwise a later server in the same
        // process would mount these APIs too. The lambda captures by value and so holds its own
        // shared pointers to the configuration, the catalogs and the access.
        servertest::TestBootstrap::mounter() = [=](common::server::WebAppContext& context) {
            const dataservice::server::ApiScope scope{config, catalogs, context.hostPolicy(), access};
            for (const auto& api : {dataservice::server::lookup::PlatformApiServlet::api(),
                                    dataservice::server::lookup::ResourcesApiServlet::api()}) {
                context.mount(api.contextPath, api.handler(scope));
            }
        };
        server_ = std::make_unique<servertest::TestServer>();
        server_->start(false);
        servertest::TestBootstrap::mounter() = nullptr;
    }
    // Sends the path byte for byte. With the client's own URL encoding off, "%2F" or "%2E%2E"
    // reaches the service as the test wrote it, which the path cases depend on.
    httplib::Result get(const std::string& path, const httplib::Headers& headers = {}) {
        httplib::Client client("127.0.0.1", server_->port());
        client.set_url_encode(false);
        return client.Get(path, headers);
    }
    // The scripted platform records requests to its other paths as well, such as the token
    // endpoint. Keeping those below "/lookup/" lets a test count forwarded lookups alone.
    std::vector<support::RecordedRequest> cloudRequests() {
        std::vector<support::RecordedRequest> out;
        for (const auto& r : cloud_.requests()) {
            if (r.path.rfind("/lookup/", 0) == 0) out.push_back(r);
        }
        return out;
    }
    // Throws when the body is no JSON object with a string "error", so a test that reads an error
    // text also checks the shape of the answer.
    static std::string error(const httplib::Result& answer) {
        return std::string(boost::json::parse(answer->body).at("error").as_string());
    }

    // Members are destroyed in reverse order: the server goes first, then the catalog folder it
    // reads, then the cloud it forwards to. Keep `server_` last.
    support::FakePlatform cloud_;
    qev::test::TempDir folder_;
    std::unique_ptr<servertest::TestServer> server_;
};

// Four names that aren't in the partition "local" go through the service; for each, the test
// checks the answer on one side and the recorded request on the other.
TEST_F(LookupForwardingTest, CloudNamesGoToTheCloudLookup) {
    start(true);
    const std::string cloudy = "zri:ostrel:data:::cloudy";
    // "Connection: X-Hop" declares X-Hop a header of that one connection, so the service must drop
    // it along with Keep-Alive, while X-Cloud has to reach the client. The end of the test checks
    // all three.
    cloud_.on("GET", "/lookup/v1/resources/" + cloudy + "/apis",
              Reply{200,
                    R"([{"api":"query","version":"v1","baseURL":"https://cloud/query/v1","parameters":{"k":"v"}}])",
                    "application/json",
                    {{"X-Cloud", "yes"}, {"Connection", "X-Hop"}, {"X-Hop", "1"}, {"Keep-Alive", "timeout=99"}}});
    cloud_.on("GET", "/lookup/v1/resources/" + cloudy + "/apis/blob/v1",
              Reply::json(R"({"title":"Unauthorized"})", 401));
    // The partition compares with its case: "LOCAL" isn't "local", so this name is forwarded
    // although a catalog cat1 exists here.
    cloud_.on("GET", "/lookup/v1/resources/zri:LOCAL:data:::cat1/apis", Reply::json(R"({"title":"none"})", 404));

    struct Case {
        std::string path;  // below /lookup/v1/resources/, as sent
        int status;
        // An empty text means that the body isn't compared. The last case uses it: no reply is
        // scripted for its path, and its 404 is the scripted platform's own.
        std::string body;
        std::string cloudPath;  // as the cloud received it
        std::string query;
    } cases[] = {
        {cloudy + "/apis?flags=experimentalApis", 200,
         R"([{"api":"query","version":"v1","baseURL":"https://cloud/query/v1","parameters":{"k":"v"}}])",
         "/lookup/v1/resources/" + cloudy + "/apis", "flags=experimentalApis"},
        {cloudy + "/apis/blob/v1?region=eu-west&x=%2F", 401, R"({"title":"Unauthorized"})",
         "/lookup/v1/resources/" + cloudy + "/apis/blob/v1", "region=eu-west&x=%2F"},
        {"zri:LOCAL:data:::cat1/apis", 404, R"({"title":"none"})", "/lookup/v1/resources/zri:LOCAL:data:::cat1/apis",
         ""},
        // One path segment each, as the client sent it: an encoded "/", "?" or "#" cannot change the cloud's path.
        {"zri:ostrel:data:::a%2F..%2F..%2Fadmin%3Fq%23f/apis/blob/v1", 404, "",
         "/lookup/v1/resources/zri:ostrel:data:::a%2F..%2F..%2Fadmin%3Fq%23f/apis/blob/v1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Records of the previous case are dropped, so the count of one below proves that this
        // request was forwarded exactly once.
        cloud_.clearRecords();
        // A mix of headers to pass on and headers to hold back: Authorization and X-Trace belong
        // to the request, while TE and X-Mine belong to the connection, X-Mine because Connection
        // names it.
        const auto answer = get("/lookup/v1/resources/" + c.path, {{"Authorization", "Bearer client-token"},
                                                                   {"Connection", "keep-alive, X-Mine"},
                                                                   {"X-Mine", "hop"},
                                                                   {"TE", "trailers"},
                                                                   {"X-Trace", "t1"}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        if (!c.body.empty()) {
            EXPECT_EQ(answer->body, c.body);
        }
        const auto sent = cloudRequests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "GET");
        EXPECT_EQ(sent[0].path, c.cloudPath);
        // The query arrives still encoded: "x=%2F" must not turn into "x=/" on the way.
        EXPECT_EQ(sent[0].query, c.query);
        EXPECT_EQ(sent[0].header("Authorization"), "Bearer client-token");
        EXPECT_EQ(sent[0].header("X-Trace"), "t1");
        // Host is the one header here that changes: it has to name the cloud's address, not that
        // of the local service the client spoke to.
        EXPECT_EQ(sent[0].header("Host"), "127.0.0.1:" + std::to_string(cloud_.port()));
        // Content-Length is in the list because a GET without a body has no length to announce.
        for (const char* hop : {"X-Mine", "TE", "Content-Length"}) EXPECT_FALSE(sent[0].header(hop)) << hop;
    }
    // The answer's own connection headers end at the service.
    const auto answer = get("/lookup/v1/resources/" + cloudy + "/apis");
    EXPECT_EQ(answer->get_header_value("X-Cloud"), "yes");
    EXPECT_FALSE(answer->has_header("X-Hop"));
    // The service may send a Keep-Alive of its own, so the check is that the cloud's value is
    // gone, not that the header is absent.
    EXPECT_NE(answer->get_header_value("Keep-Alive"), "timeout=99");
}

// Runs with forwarding on, so that an answer which stays local does so because of its name or its
// refusal and not because forwarding is disabled.
TEST_F(LookupForwardingTest, LocalAnswersAndRefusalsNeverLeave) {
    start(true);
    // Local base URLs contain the service's port, so the expected texts can be built only after
    // start().
    const auto port = std::to_string(server_->port());
    struct Case {
        std::string path;
        int status;
        std::string expected;  // the first base URL, or the start of the error message
    } cases[] = {
        {"/lookup/v1/resources/zri:local:data:::cat1/apis/stream/v2", 200,
         "http://127.0.0.1:" + port + "/stream/v2/catalogs/cat1"},
        {"/lookup/v1/resources/zri:local:data:::gone/apis", 404, "gone does not exist"},
        {"/lookup/v1/platform/apis", 200, "http://127.0.0.1:" + port + "/config/v1"},
        {"/lookup/v1/platform/apis/metadata/v1", 404, "key not found: (metadata,v1)"},
        {"/lookup/v1/resources/zri:ostrel:data::cloudy/apis", 400, "requirement failed: "},
        // A dot segment would walk the cloud's path: refused before anything is sent.
        {"/lookup/v1/resources/zri:ostrel:data:::cloudy/apis/%2E%2E/v1", 400, "requirement failed: '..'"},
    };
    // A 200 answer is a JSON array and its first entry is compared; for the platform lookup that
    // fixes the config API as the first one listed. Other answers need only begin with the
    // expected text, so "requirement failed: " leaves the rest of that message open. The name
    // "zri:ostrel:data::cloudy" gets it for having one colon too few.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto answer = get(c.path);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, c.status) << answer->body;
        if (c.status == 200) {
            EXPECT_EQ(boost::json::parse(answer->body).at(0).at("baseURL").as_string(), c.expected);
        } else {
            EXPECT_EQ(error(answer).rfind(c.expected, 0), 0u) << error(answer);
        }
    }
    // One check after the loop is enough: the records are never cleared here, so a single
    // forwarded request from any case would show up.
    EXPECT_TRUE(cloudRequests().empty());
}

// Separates two failures by status: 500 when the service can't work out where the cloud lookup is,
// 502 when it knows the address but can't reach it.
TEST_F(LookupForwardingTest, FailuresOfTheForwardingAreTheServicesOwn) {
    servertest::LogLines quiet(spdlog::level::off);
    // A token endpoint that no environment knows: no cloud lookup URL.
    start(true, cloud_.url() + "/other/oauth2/token");
    const auto unknown = get("/lookup/v1/resources/zri:ostrel:data:::cloudy/apis");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 500);
    // The message must name the token endpoint that was looked up, so that a user can see which
    // credentials don't match.
    EXPECT_NE(error(unknown).find("The token endpoint " + cloud_.url() +
                                  "/other/oauth2/token of the credentials belongs to no known environment"),
              std::string::npos)
        << error(unknown);
    // Ends the first server before start() builds the second; the assignment inside start() would
    // destroy the old one only after the new one had been built.
    server_.reset();

    // A cloud that cannot be reached.
    std::string gone;
    {
        // A platform that lives just for this block supplies an address that was free to bind on
        // this machine and has no listener once the block ends. The connection then fails without
        // a made-up port number.
        const support::FakePlatform closed;
        gone = closed.url() + "/lookup/v1";
    }
    start(true, "", gone);
    // A failure upstream, told without the kinds of the failures.
    const auto down = get("/lookup/v1/resources/zri:ostrel:data:::cloudy/apis");
    ASSERT_TRUE(down);
    EXPECT_EQ(down->status, 502);
    // Only the start of the message is fixed, because the rest comes from the connection failure.
    EXPECT_EQ(error(down).rfind("The service could not reach the platform: ", 0), 0u) << error(down);
    EXPECT_EQ(error(down).find("Error:"), std::string::npos) << error(down);
}

}  // namespace
