// The data client's publish service, unchanged, against the local publish API: the lookup points the catalog's
// publish API at the local service.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/http/HttpClient.h"
#include "platform/data/client/service/publish/PublishServiceImpl.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/server/publish/PublishApiServlet.h"
#include "platform/data/local/server/LocalClientFixture.h"
#include "platform/data/local/server/blob/BlobTestSupport.h"
#include "support/Polling.h"

namespace ostrel::platform::data::client::service::publish {
namespace {

namespace local = ostrel::platform::data::local;

// Runs the real client service against a local server started for each test. Calls go out through
// the client and its lookup, while blobs and committed versions are handled directly in the
// server's database, so the client's view is checked against what was stored.
struct PublishDataClientTest : local::servertest::LocalClientFixture {
    std::unique_ptr<local::blobtest::BlobService> server;
    std::shared_ptr<PublishServiceImpl> service;

    // The order is fixed: the base fixture provides the lookup, handler and context used here, and
    // the server must be running before its URL can be registered.
    void SetUp() override {
        LocalClientFixture::SetUp();
        server = std::make_unique<local::blobtest::BlobService>(std::vector<local::dataservice::server::LocalApi>{
            local::dataservice::server::publish::PublishApiServlet::api()});
        // The registered address already includes the catalog, so cat1 is decided here and shows
        // up as the catalogId of the publications opened below.
        lookupAt("publish", "v2", server->url() + "/publish/v2/catalogs/cat1");
        service = std::make_shared<PublishServiceImpl>(sharedHandler(), ctx);
    }
    // Takes things down from the client side inwards: the service goes before the fixture whose
    // handler and context it was given, and the server goes last so that it outlives both.
    void TearDown() override {
        service.reset();
        LocalClientFixture::TearDown();
        server.reset();
    }

    // Reads until the publication is processed, whatever the outcome, so callers still have to
    // check for success. If polling gives up, the failure is recorded without stopping the test
    // and the last publication read is returned.
    model::Publication finished(const std::string& id) {
        model::Publication publication;
        if (!support::pollUntil([&] {
                publication = await(service->getPublication(catalog, settings(), id));
                return publication.isAlreadyProcessed();
            })) {
            ADD_FAILURE() << "the publication " << id << " did not finish";
        }
        return publication;
    }
};

// Follows a versioned publication from opening to the committed version. The blob is stored before
// its partition is uploaded, and the upload comes before the close, which submits the publication.
TEST_F(PublishDataClientTest, VersionedPublicationThroughTheDataClient) {
    const std::vector<model::VersionDependency> dependencies = {
        {zri::ZRI::fromString("zri:ostrel:data:::other"), 4, true}};
    const auto id = await(service->openPublication(catalog, settings(), {"ver"}, dependencies));
    auto opened = await(service->getPublication(catalog, settings(), id));
    EXPECT_EQ(opened.details.state, "initialized");
    EXPECT_EQ(opened.catalogId, "cat1");
    EXPECT_EQ(opened.layerIds, std::vector<std::string>{"ver"});
    // The dependency must come back unchanged after passing through the client's encoding and the
    // server's storage: same catalog, version 4, direct flag true.
    EXPECT_EQ(opened.versionDependencies, std::optional<std::vector<model::VersionDependency>>(dependencies));

    model::CommitPartitionImpl partition;
    partition.partition = "p1";
    partition.layer = "ver";
    partition.dataHandle = "handle-1";
    partition.dataSize = 10;
    {
        auto database = server->local().openCatalog("cat1");
        // Layer, handle and the size of ten bytes match the partition above, which refers to the
        // blob by its handle and carries no data itself.
        local::dataservice::db::blob::BlobApi(*database).put("ver", "handle-1", local::common::db::Bytes(10));
        database->close();
    }
    await(service->uploadPublicationMetadata(catalog, settings(), "ver", id, {partition}));
    await(service->closePublication(catalog, settings(), id));
    // Closing only starts the job, so the outcome is awaited before the database is opened to look
    // for version 0.
    EXPECT_TRUE(finished(id).isSucceeded());

    auto database = server->local().openCatalog("cat1");
    local::dataservice::db::metadata::MetadataApi metadata(*database);
    EXPECT_EQ(metadata.latestVersion(), std::optional<std::int64_t>(0));
    database->close();
}

// No polling is needed here: the read that directly follows the cancel must already show the
// cancelled state, unlike a close, whose result comes later.
TEST_F(PublishDataClientTest, CancelThroughTheDataClient) {
    const auto id = await(service->openPublication(catalog, settings(), {"vol"}, {}));
    await(service->cancelPublication(catalog, settings(), id));
    EXPECT_TRUE(await(service->getPublication(catalog, settings(), id)).isCancelled());
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::publish
