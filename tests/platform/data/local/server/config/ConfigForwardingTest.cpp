// The configuration API with forwarding on: reads of cloud catalogs go to the scripted platform and come back as
// it answered; changes of cloud catalogs are refused; the listing appends the platform's entries.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <memory>
#include <string>

#include "ConfigTestSupport.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/config/ConfigApiServlet.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

using namespace ostrel::platform::data::local;
using configtest::catalogBody;
using configtest::catalogPath;
using configtest::ConfigClient;
using configtest::text;
using support::Reply;

// The platform access of a signed-in service, over the scripted platform's lookup.
class CloudAccess final : public dataservice::server::ApiAccess {
public:
    explicit CloudAccess(std::string lookup) : lookup_(std::move(lookup)) {}
    std::string apiLookupUrl() override { return lookup_; }
    std::optional<std::string> authToken() override { return "service-token"; }
    std::optional<common::server::utils::ProxyAddress> proxy() const override { return std::nullopt; }
    std::optional<common::server::utils::ProxyUserPassword> proxyCredentials() const override { return std::nullopt; }

private:
    std::string lookup_;
};

class ConfigForwardingTest : public ::testing::Test {
protected:
    void start(bool forward, bool listRemote) {
        cloud_.on("GET", "/lookup/v1/platform/apis/config/v1",
                  Reply::json(R"([{"api":"config","version":"v1","baseURL":")" + cloud_.url() +
                              R"(/config/v1","parameters":{}}])"));
        auto config = std::make_shared<dataservice::server::LocalDataServiceConfig>();
        config->forwardRemoteRequests = forward;
        config->listRemoteCatalogs = listRemote;
        auto catalogs = std::make_shared<dataservice::db::FolderDsMount>(folder_.path());
        std::shared_ptr<dataservice::server::ApiAccess> access =
            std::make_shared<CloudAccess>(cloud_.url() + "/lookup/v1");
        servertest::TestBootstrap::mounter() = [=](common::server::WebAppContext& context) {
            const dataservice::server::ApiScope scope{config, catalogs, context.hostPolicy(), access};
            const auto api = dataservice::server::config::ConfigApiServlet::api();
            context.mount(api.contextPath, api.handler(scope));
        };
        server_ = std::make_unique<servertest::TestServer>();
        server_->start(false);
        servertest::TestBootstrap::mounter() = nullptr;
        http_ = std::make_unique<ConfigClient>(server_->port());
    }
    std::vector<support::RecordedRequest> cloudRequests(const std::string& prefix) {
        std::vector<support::RecordedRequest> out;
        for (const auto& r : cloud_.requests()) {
            if (r.path.rfind(prefix, 0) == 0) out.push_back(r);
        }
        return out;
    }

    support::FakePlatform cloud_;
    qev::test::TempDir folder_;
    std::unique_ptr<servertest::TestServer> server_;
    std::unique_ptr<ConfigClient> http_;
};

TEST_F(ConfigForwardingTest, ReadsOfCloudCatalogsAreForwarded) {
    start(true, true);
    const std::string remote = "zri:ostrel:data:::cloudy";
    // Headers of the cloud's own connection end there; the others come through.
    cloud_.on("GET", "/config/v1/catalogs/" + remote,
              Reply{404,
                    R"({"title":"Not found"})",
                    "application/json",
                    {{"X-Cloud", "yes"},
                     {"Connection", "X-Hop"},
                     {"X-Hop", "1"},
                     {"Keep-Alive", "timeout=99"},
                     {"Upgrade", "h2c"},
                     {"Trailer", "X-Sum"},
                     {"Proxy-Authenticate", "Basic"}}});
    const auto got = http_->get("/config/v1/catalogs/" + remote + "?billingTag=b");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 404);
    EXPECT_EQ(got->body, R"({"title":"Not found"})");
    EXPECT_EQ(got->get_header_value("x-cloud"), "yes");
    for (const char* hop : {"X-Hop", "Upgrade", "Trailer", "Proxy-Authenticate"})
        EXPECT_FALSE(got->has_header(hop)) << hop;
    EXPECT_NE(got->get_header_value("Keep-Alive"), "timeout=99");
    EXPECT_EQ(got->get_header_value("Content-Length"), "21");
    EXPECT_EQ(http_->head("/config/v1/catalogs/" + remote)->status, 404);
    const auto forwarded = cloudRequests("/config/v1/catalogs/");
    ASSERT_EQ(forwarded.size(), 2u);
    EXPECT_EQ(forwarded[0].method, "GET");
    EXPECT_EQ(forwarded[0].query, "billingTag=b");
    EXPECT_EQ(forwarded[1].method, "GET");
    EXPECT_NE(forwarded[0].header("Host"), "127.0.0.1:" + std::to_string(server_->port()));

    // Changes of cloud catalogs are refused whatever the forwarding, and never sent.
    cloud_.clearRecords();
    EXPECT_EQ(http_->put("/config/v1/catalogs/" + remote, catalogBody("cloudy"))->status, 400);
    EXPECT_EQ(http_->del("/config/v1/catalogs/" + remote)->status, 400);
    EXPECT_EQ(http_->patch("/config/v1/catalogs/" + remote + "/layers/l", "{}")->status, 400);
    EXPECT_EQ(http_->del("/config/v1/catalogs/" + remote + "/layers/l")->status, 400);
    EXPECT_TRUE(cloudRequests("/config/v1/").empty());
}

TEST_F(ConfigForwardingTest, ListingAppendsTheCloudEntries) {
    start(true, true);
    ASSERT_EQ(http_->finish(http_->post("/config/v1/catalogs", catalogBody("loc1")))->status, 303);
    ASSERT_EQ(http_->finish(http_->post("/config/v1/catalogs", catalogBody("loc2")))->status, 303);
    cloud_.onPrefix("GET", "/config/v1/catalogs", [](const support::RecordedRequest& r) {
        if (r.query.find("verbose=true") != std::string::npos) {
            return Reply::json(
                R"({"results":{"items":[{"id":"far","zri":"zri:ostrel:data:::far","name":"Far",)"
                R"("summary":"s","description":"d","tags":[],"billingTags":[],"created":"2020-01-01T00:00:00Z",)"
                R"("replication":{},"layers":[],"version":4}]}})");
        }
        return Reply::json(R"({"results":{"items":[{"href":"https://cloud/x","zri":"zri:ostrel:data:::far",)"
                           R"("title":"Far","type":"urn:qev-types:catalog"}]}})");
    });
    const auto listed = boost::json::parse(http_->get("/config/v1/catalogs?limit=1")->body);
    const auto& items = listed.at("results").at("items").as_array();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(text(items[0], "title"), "(Local) Name loc1");
    EXPECT_EQ(text(items[1], "href"), "https://cloud/x");
    EXPECT_EQ(cloudRequests("/config/v1/catalogs").back().query, "limit=1");

    const auto verbose = boost::json::parse(http_->get("/config/v1/catalogs?verbose=true")->body);
    const auto& full = verbose.at("results").at("items").as_array();
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(text(full[2], "id"), "far");
    EXPECT_EQ(full[2].at("version"), 4);

    // A cloud answer that is not the list fails the listing as a server fault.
    cloud_.onPrefix("GET", "/config/v1/catalogs", [](const support::RecordedRequest&) { return Reply::json("[1]"); });
    servertest::LogLines quiet(spdlog::level::off);
    EXPECT_EQ(http_->get("/config/v1/catalogs?verbose=true")->status, 500);
}

TEST_F(ConfigForwardingTest, WithoutRemoteListingOrForwardingOnlyLocalEntries) {
    for (const auto& [forward, listRemote] : {std::pair{true, false}, std::pair{false, true}}) {
        SCOPED_TRACE(std::to_string(forward) + std::to_string(listRemote));
        start(forward, listRemote);
        cloud_.clearRecords();
        const auto listed = http_->get("/config/v1/catalogs");
        EXPECT_EQ(listed->status, 200);
        EXPECT_EQ(listed->body, R"({"results":{"items":[]}})");
        EXPECT_TRUE(cloudRequests("/config/v1/").empty());
        const auto cloud = http_->get("/config/v1/catalogs/zri:ostrel:data:::cloudy");
        EXPECT_EQ(cloud->status, 404);
        if (!forward) {
            EXPECT_EQ(text(boost::json::parse(cloud->body), "error"),
                      "Client tried to access cloud data, but remote access is disabled");
        }
        server_.reset();
    }
}

}  // namespace
