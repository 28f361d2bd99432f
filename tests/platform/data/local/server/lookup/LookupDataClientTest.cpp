// The data client's own lookup (DiscoveryService and DefaultEndpointLocator), unchanged, with the local service as
// its lookup service: every API of a local catalog resolves to the local service.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/data/client/model/ApiType.h"
#include "platform/data/local/dataservice/server/lookup/PlatformApiServlet.h"
#include "platform/data/local/dataservice/server/lookup/ResourcesApiServlet.h"
#include "platform/data/local/server/LocalClientFixture.h"
#include "platform/data/local/server/ServerTestSupport.h"

namespace {

namespace client = ostrel::platform::data::client;
namespace local = ostrel::platform::data::local;
using client::ApiType;

// Runs one in-process local service with the catalog cat1 and asks the client's real
// DiscoveryService and DefaultEndpointLocator for endpoints over HTTP. SetUp builds in dependency
// order: the service first, then the URL from its port, then the discovery that reads that URL,
// then the locator that uses the discovery. The executor, context, signer and logger come from the
// base fixture, so its SetUp has to run first.
struct LookupDataClientTest : local::servertest::LocalClientFixture {
    std::unique_ptr<local::servertest::LocalService> service;
    std::string url;

    void SetUp() override {
        LocalClientFixture::SetUp();
        service = std::make_unique<local::servertest::LocalService>(
            std::vector{local::dataservice::server::lookup::PlatformApiServlet::api(),
                        local::dataservice::server::lookup::ResourcesApiServlet::api()},
            std::vector<std::string>{"cat1"});
        // The port is read from the service that was just built, so the URL can't be formed
        // earlier, and everything below depends on it.
        url = "http://127.0.0.1:" + std::to_string(service->service().port());
        // The fixture closes the connections kept to this address when the test ends.
        lookupAt("config", "v1", url);
        // The discovery takes its URL from configuration, so the address of this run goes in as a
        // quoted string and the section is resolved before use.
        auto section = base::config::Config::parseString("discovery-service-url = \"" + url + "\"").resolve();
        discovery = std::make_shared<client::DiscoveryService>(section, std::string("custom"), executor, std::nullopt,
                                                               client::RetryPolicyType::NormalRetryType, ctx, nullptr,
                                                               lookupLogs.logger);
        locator = std::make_shared<client::DefaultEndpointLocator>(discovery, ctx,
                                                                   client::FiniteDuration(1, client::TimeUnit::Hours));
    }
    // The base goes first, while the service still exists: it closes the connections kept to the
    // service's address, and the service is destroyed after that.
    void TearDown() override {
        LocalClientFixture::TearDown();
        service.reset();
    }

    // The context carries a pointer to `api`, not a copy. Waiting for the result inside this call
    // keeps the caller's reference valid for as long as the lookup runs.
    client::LocatorResponse locate(const ApiType& api, const std::string& zri) {
        return await(locator->locateEndpoint(client::LocatorContext{&api, ostrel::zri::ZRI::fromString(zri), signer}));
    }
};

TEST_F(LookupDataClientTest, EveryApiOfALocalCatalogIsTheLocalService) {
    struct Case {
        const ApiType* api;
        std::string path;
    } cases[] = {
        {&ApiType::MetadataApiType, "/metadata/v1/catalogs/cat1"},
        {&ApiType::QueryApiType, "/query/v1/catalogs/cat1"},
        {&ApiType::BlobstoreDataApiType, "/blobstore/v1/catalogs/cat1"},
        {&ApiType::BlobstoreV2ApiType, "/blobstore/v2/catalogs/cat1"},
        {&ApiType::BlobstoreVolatileApiType, "/volatile-blob/v1/catalogs/cat1"},
        {&ApiType::PublishApiType, "/publish/v2/catalogs/cat1"},
        {&ApiType::IngestApiType, "/ingest/v1/catalogs/cat1"},
        {&ApiType::IndexApiType, "/index/v1/catalogs/cat1"},
        {&ApiType::StreamApiType, "/stream/v2/catalogs/cat1"},
        // The platform-wide APIs come from the platform lookup.
        {&ApiType::ConfigApiType, "/config/v1"},
        {&ApiType::ArtifactApiType, "/artifact/v1"},
    };
    // The path differs by API in name and version, e.g. the stream API at v2 must give `url` +
    // "/stream/v2/catalogs/cat1", while the config API ends at "/config/v1" with no catalog,
    // although the same catalog name was asked for.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.api->api() + "/" + c.api->version());
        EXPECT_EQ(locate(*c.api, "zri:local:data:::cat1").baseUrl, url + c.path);
    }
}

TEST_F(LookupDataClientTest, UnknownLocalCatalogAndApiFail) {
    // The two failures differ in kind: for an unknown catalog any standard exception will do, for
    // a missing API it must be std::invalid_argument.
    EXPECT_THROW(locate(ApiType::MetadataApiType, "zri:local:data:::nope"), std::exception);
    // The local service offers no interactive map API: the lookup answers, the locator finds no entry.
    EXPECT_THROW(locate(ApiType::InteractiveMapApiType, "zri:local:data:::cat1"), std::invalid_argument);
}

}  // namespace
