// The data client's ingest service, unchanged, against the local ingest API.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/http/HttpClient.h"
#include "platform/data/client/service/ingest/IngestionService.h"
#include "platform/data/local/dataservice/db/stream/StreamApi.h"
#include "platform/data/local/dataservice/server/ingest/IngestApiServlet.h"
#include "platform/data/local/server/LocalClientFixture.h"
#include "platform/data/local/server/blob/BlobTestSupport.h"

namespace ostrel::platform::data::client::service::ingest {
namespace {

namespace local = ostrel::platform::data::local;

// The server is held by pointer, unlike a plain member, so that TearDown can stop it at a chosen
// point.
struct IngestDataClientTest : local::servertest::LocalClientFixture {
    std::unique_ptr<local::blobtest::BlobService> server;
    std::shared_ptr<IngestionServiceImpl> service;

    void SetUp() override {
        // The base fixture goes first, because lookupAt and sharedHandler below belong to it.
        LocalClientFixture::SetUp();
        server = std::make_unique<local::blobtest::BlobService>(std::vector<local::dataservice::server::LocalApi>{
            local::dataservice::server::ingest::IngestApiServlet::api()});
        lookupAt("ingest", "v1", server->url() + "/ingest/v1/catalogs/cat1");
        service = std::make_shared<IngestionServiceImpl>(sharedHandler(), ctx);
    }
    void TearDown() override {
        // Taken down in the reverse of the order of use: the client, then the fixture whose
        // handler it holds, and the server last, so that it is still there while the client side
        // shuts down.
        service.reset();
        LocalClientFixture::TearDown();
        server.reset();
    }
};

TEST_F(IngestDataClientTest, MessagesThroughTheDataClient) {
    model::StreamPublishPartition inline_;
    inline_.partition = "k1";
    inline_.layer = "str";
    // Bytes 0 and 0xff would not survive handling as a C string or as UTF-8 text, so they show
    // that the data passes as binary.
    inline_.data = {std::byte{0}, std::byte{0xff}, std::byte{'x'}};
    inline_.timestamp = 1'700'000'000'000;
    model::CommitPartitionImpl byHandle;
    byHandle.partition = "k2";
    byHandle.layer = "str";
    byHandle.dataHandle = "h-2";
    // An inline message and one with a handle travel in the same call; their order in the list is
    // the order of the offsets checked below.
    await(service->uploadPartitions(catalog, settings(), "str", {inline_, byHandle}));

    auto database = server->local().openCatalog("cat1");
    const auto messages = local::dataservice::db::stream::StreamApi(*database).getPartitions("str", 0, 10);
    database->close();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].data(), inline_.data);
    EXPECT_EQ(messages[0].timestamp(),
              std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'000)));
    EXPECT_EQ(messages[1].handle(), std::optional<std::string>("h-2"));
    EXPECT_LT(messages[0].offset(), messages[1].offset());

    // A refusal reaches the client as a failure.
    EXPECT_ANY_THROW(await(service->uploadPartitions(catalog, settings(), "ver", {inline_})));
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::ingest
