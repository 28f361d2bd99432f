// The data client's own configuration service, unchanged, against the local configuration API: the lookup points
// the configuration API at the local service.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/http/HttpClient.h"
#include "platform/data/client/model/WritableCatalogConfiguration.h"
#include "platform/data/client/service/config/DefaultConfigService.h"
#include "platform/data/local/dataservice/server/config/ConfigApiServlet.h"
#include "platform/data/local/server/LocalClientFixture.h"
#include "platform/data/local/server/ServerTestSupport.h"
#include "support/Polling.h"

namespace ostrel::platform::data::client::service::config {
namespace {

namespace local = ostrel::platform::data::local;

// Runs a DefaultConfigService over HTTP against a LocalService that hosts just the configuration
// API. SetUp builds the server, the lookup answers and then the client, and each test works
// through `service`, with `name` as the ZRI of the catalog it handles.
struct ConfigDataClientTest : local::servertest::LocalClientFixture {
    std::unique_ptr<local::servertest::LocalService> server;
    std::shared_ptr<DefaultConfigService> service;
    zri::ZRI name = zri::ZRI::fromString("zri:local:data:::dcat");

    void SetUp() override {
        LocalClientFixture::SetUp();
        // The server has to exist first, because its port becomes part of the base URL that both
        // lookup answers below hand out.
        server = std::make_unique<local::servertest::LocalService>(std::vector<local::dataservice::server::LocalApi>{
            local::dataservice::server::config::ConfigApiServlet::api()});
        const auto base = "http://127.0.0.1:" + std::to_string(server->service().port()) + "/config/v1";
        lookupAt("config", "v1", base, name.toString());
        fake.on(
            "GET", "/lookup/v1/platform/apis",
            support::Reply::json(R"([{"api":"config","version":"v1","baseURL":")" + base + R"(","parameters":{}}])"));
        service = std::make_shared<DefaultConfigService>(sharedHandler(), ctx);
    }
    void TearDown() override {
        // The client is released before the fixture is torn down, and the server goes last, so it
        // outlives the client that calls it.
        service.reset();
        LocalClientFixture::TearDown();
        server.reset();
    }

    // Reads the status link until its job has finished.
    StatusResponse finished(const Operation& operation) {
        // Declared outside the lambda so that the last status read is still there after polling.
        // If polling gives up, that status is returned along with the failure; ADD_FAILURE is used
        // because the fatal gtest macros cannot return from a function with a result.
        StatusResponse status;
        if (!support::pollUntil([&] {
                status = await(service->status(settings(), operation.href));
                return !status.isRunning();
            })) {
            ADD_FAILURE() << "the job of " << operation.href << " did not finish";
        }
        return status;
    }
};

// The steps share one catalog and build on each other, so their order matters. Changes run as
// jobs: each is waited for with finished() and asserted before its effect is read back.
TEST_F(ConfigDataClientTest, CatalogRoundTripThroughTheDataClient) {
    model::WritableCatalogConfiguration writable;
    // Must match the last part of `name`, since the later calls find the catalog by that ZRI.
    writable.id = "dcat";
    writable.name = "Data client";
    writable.summary = "S";
    writable.description = "D";
    // The order counts: the checks below expect "v" at index 0 and "vol" at index 1.
    writable.layers.push_back(model::WritableLayer("v", "Versioned", "s", "d", model::VersionedLayerType{},
                                                   model::Partitioning::Generic, model::Volumes::Durable,
                                                   "application/x-protobuf"));
    writable.layers.push_back(model::WritableLayer("vol", "Volatile", "s", "d", model::VolatileLayerType{},
                                                   model::Partitioning::Generic, model::Volumes::Volatile(),
                                                   "application/json"));
    const auto created = finished(await(service->createCatalog(writable, settings())));
    ASSERT_TRUE(created.isSuccess()) << created.toString();
    const auto address =
        "http://127.0.0.1:" + std::to_string(server->service().port()) + "/config/v1/catalogs/zri:local:data:::dcat";
    // Once the job is done, the status links to the catalog itself, with the full ZRI as the last
    // path segment.
    EXPECT_EQ(created.href, address);

    EXPECT_TRUE(await(service->exists(name, settings())));
    EXPECT_FALSE(await(service->exists(zri::ZRI::fromString("zri:local:data:::nothing"), settings())));
    const auto config = await(service->getConfig(name, settings()));
    EXPECT_EQ(config.id, "dcat");
    EXPECT_EQ(config.name, "Data client");
    // Fatal, because the at() calls below would throw on a shorter list.
    ASSERT_EQ(config.layers.size(), 2u);
    EXPECT_EQ(config.layers.at(0).id, "v");
    EXPECT_EQ(config.layers.at(1).id, "vol");
    EXPECT_EQ(await(service->getConfigFromHref(settings(), *created.href)).id, "dcat");

    const auto patched =
        finished(await(service->updateLayer(name, "v", settings(), model::UpdatableVersionLayer{}.updateName("x"))));
    ASSERT_TRUE(patched.isSuccess()) << patched.toString();
    EXPECT_EQ(await(service->getConfig(name, settings())).layers.at(0).name, "x");

    // The object still holds both layers as first written, so "vol" remains in the configuration
    // sent and can be deleted later. Its layer "v" is still named "Versioned", not "x"; after this
    // update just the catalog name is checked.
    writable.name = "Renamed";
    const auto updated = finished(await(service->updateCatalog(name, writable, settings())));
    ASSERT_TRUE(updated.isSuccess()) << updated.toString();
    EXPECT_EQ(await(service->getConfig(name, settings())).name, "Renamed");

    auto listed = await(service->listCatalogs(model::ListCatalogsParams{}, settings()));
    const auto first = listed->next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, "dcat");
    // A second next() with no value shows that the listing holds exactly one catalog.
    EXPECT_FALSE(listed->next());

    EXPECT_TRUE(await(service->getSubsetsFingerprint(name, settings())).fingerprint.empty());

    const auto layerDeleted = finished(await(service->deleteLayer(name, "vol", settings())));
    ASSERT_TRUE(layerDeleted.isSuccess()) << layerDeleted.toString();
    // Two layers less "vol" leaves one.
    EXPECT_EQ(await(service->getConfig(name, settings())).layers.size(), 1u);

    const auto deleted = finished(await(service->deleteCatalog(name, settings())));
    ASSERT_TRUE(deleted.isSuccess()) << deleted.toString();
    EXPECT_FALSE(await(service->exists(name, settings())));
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::config
