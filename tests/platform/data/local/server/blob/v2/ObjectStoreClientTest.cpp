/*
 * Runs the client's object-store service over HTTP against a local server that answers on a
 * loopback port, so both sides are checked together. The fixture prepares a catalog holding one
 * object store, "o", points the "blob" lookup at the server and builds the service from the base
 * fixture's settings. One test then walks a single store through writes, reads, listing, copying,
 * a multipart upload and deletion. Its steps build on each other: later ones read blobs that
 * earlier ones wrote, so their order matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/data/client/service/blobstore/ObjectStoreService.h"
#include "platform/data/local/LocalDbTestSupport.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiServlet.h"
#include "platform/data/local/server/LocalClientFixture.h"
#include "platform/data/local/server/ServerTestSupport.h"

// The data client's object-store service, unchanged, against the local object API by key.
namespace ostrel::platform::data::client::testing {
namespace {

using local::dataservice::server::blob::v2::ByKeyApiServlet;
using namespace service::blobstore;

struct ObjectStoreClientTest : local::servertest::LocalClientFixture {
    void SetUp() override {
        LocalClientFixture::SetUp();
        auto database = local.openCatalog("cat");
        localdb_test::addLayer(*database, "o", "objectstore");
        database->close();
        // The port is known only at run time, so the address is put together here, before the
        // service is built from settings().
        lookupAt("blob", "v2",
                 "http://127.0.0.1:" + std::to_string(local.service().port()) + "/blobstore/v2/catalogs/cat");
        service = std::make_shared<DefaultObjectStoreService>(catalog, settings(), sharedHandler(), ctx);
    }

    void TearDown() override {
        // Drops the client while the base fixture, whose handler and context it was built with, is
        // still set up.
        service.reset();
        LocalClientFixture::TearDown();
    }

    local::servertest::LocalService local{{ByKeyApiServlet::api()}, {"cat"}};
    std::shared_ptr<DefaultObjectStoreService> service;
};

TEST_F(ObjectStoreClientTest, TheClientServiceWorksAgainstTheLocalApi) {
    await(service->putBlob("o", "dir/a.txt", "hello world", "text/plain", std::string("identity")));
    await(service->putBlob("o", "dir/sub/b.bin", "bytes", "application/octet-stream", std::nullopt));
    await(service->putBlob("o", "top", "t", "text/plain", std::nullopt));

    EXPECT_TRUE(await(service->blobExists("o", "dir/a.txt")));
    EXPECT_FALSE(await(service->blobExists("o", "dir/none")));
    const auto meta = await(service->getBlobMetadata("o", "dir/a.txt"));
    EXPECT_EQ(meta.contentLength, 11);
    EXPECT_EQ(meta.contentType, "text/plain");
    EXPECT_EQ(meta.contentEncoding, "identity");

    EXPECT_EQ(base::runtime::toString(await(service->getBlob("o", "dir/a.txt")).body->readAll()), "hello world");
    // Both ends of the range count: bytes 6 to 10 are the five letters after "hello ". An open
    // range from offset 6 gives the same text.
    EXPECT_EQ(base::runtime::toString(
                  await(service->getBlob("o", "dir/a.txt", model::ByteRange::fromRange(6, 10))).body->readAll()),
              "world");
    EXPECT_EQ(base::runtime::toString(
                  await(service->getBlob("o", "dir/a.txt", model::ByteRange::fromOffset(6))).body->readAll()),
              "world");

    const auto top = await(service->listBlobs("o", std::nullopt, std::nullopt, std::nullopt));
    // Stops the test here on a wrong count, since the lines below index both items. Without the
    // recursive flag, the two blobs under "dir/" fold into one "commonPrefix" entry.
    ASSERT_EQ(top.items.size(), 2u);
    EXPECT_EQ(top.items[0].name, "dir");
    EXPECT_EQ(top.items[0].type, "commonPrefix");
    EXPECT_EQ(top.items[1].name, "top");
    EXPECT_EQ(top.items[1].size, 1);
    EXPECT_TRUE(top.items[1].lastModified.has_value());
    std::vector<std::string> deep;
    std::optional<std::string> token;
    // A page size of 1 forces the token to carry the listing across pages. The size limit ends the
    // loop if pages keep bringing items and tokens without end.
    do {
        const auto page = await(service->listBlobs("o", std::string("dir"), 1, token, true));
        for (const auto& item : page.items) deep.push_back(item.name);
        token = page.pageToken;
    } while (token && deep.size() < 10);
    EXPECT_EQ(deep, (std::vector<std::string>{"dir/a.txt", "dir/sub/b.bin"}));

    await(service->copyBlob("o", "copy", "dir/a.txt"));
    EXPECT_EQ(await(service->getBlobMetadata("o", "copy")).contentLength, 11);

    const auto upload = await(service->startUpload("o", "joined", "text/csv", std::nullopt));
    const auto first = await(
        service->uploadPart("o", upload.multipartToken, 1, "text/csv", std::make_shared<const std::string>("head,")));
    // Bytes 0 to 4 of the source are "hello", so with "head," the joined blob has 5 + 5 = 10
    // bytes.
    const auto second =
        await(service->copyPart("o", upload.multipartToken, "dir/a.txt", 2, model::ByteRange::fromRange(0, 4)));
    EXPECT_EQ(await(service->getUploadStatus("o", upload.multipartToken)).status, "pending");
    await(service->finalizeUpload("o", upload.multipartToken, ObjectStoreUploadPartsRaw{{first, second}}));
    EXPECT_EQ(await(service->getUploadStatus("o", upload.multipartToken)).status, "completed");
    const auto joined = await(service->getBlobMetadata("o", "joined"));
    EXPECT_EQ(joined.contentLength, 10);
    EXPECT_EQ(joined.contentType, "text/csv");

    await(service->deleteBlob("o", "copy"));
    EXPECT_FALSE(await(service->blobExists("o", "copy")));
}

}  // namespace
}  // namespace ostrel::platform::data::client::testing
