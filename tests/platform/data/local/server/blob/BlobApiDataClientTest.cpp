/*
 * Drives the data client's blob service against a running local blob API, so that both sides of
 * the protocol are checked together. The fixture points the scripted lookup at the local service,
 * and the client then finds its base address as it would for a remote catalog. Each test awaits
 * the client's futures one by one, since the later steps rely on what the earlier ones stored.
 */
#include <gtest/gtest.h>

#include "BlobTestSupport.h"
#include "platform/data/client/service/blobstore/DurableBlobstoreService.h"
#include "platform/data/local/server/LocalClientFixture.h"

namespace {

using namespace ostrel::platform::data::client::testing;
using namespace ostrel::platform::data::client::service::blobstore;
namespace local = ostrel::platform::data::local;

// The data client's blob service, unchanged, against the local blob API: the looked-up base address of the
// catalog's blob API is the local service's.
struct LocalBlobClientTest : local::servertest::LocalClientFixture {
    // Shares its name with the namespace alias. In front of "::" only namespaces and types are
    // looked up, so local::blobtest still means the namespace while local.url() means this member.
    local::blobtest::BlobService local;
    std::shared_ptr<DefaultIndexBlobstoreService> service;

    void SetUp() override {
        LocalClientFixture::SetUp();
        // The lookup has to be answered before the service's first request, and the base already
        // includes the catalog.
        lookupAt("blob", "v1", local.url() + "/blobstore/v1/catalogs/cat1");
        service = std::make_shared<DefaultIndexBlobstoreService>(catalog, settings(), sharedHandler(), ctx);
    }

    void TearDown() override {
        // The service holds the handler and context of the base fixture, so it is released before
        // they are torn down.
        service.reset();
        LocalClientFixture::TearDown();
    }

    std::string read(const std::string& handle, const ostrel::platform::data::client::model::ByteRange& range) {
        auto entity = await(service->getBlob("cat1", "ver", handle, range));
        return base::runtime::toString(entity.body->readAll());
    }
};

TEST_F(LocalBlobClientTest, BlobsAndRanges) {
    using ostrel::platform::data::client::model::ByteRange;
    await(service->putBlob("cat1", "ver", "h1", "0123456789", "application/octet-stream", std::nullopt, 10));
    EXPECT_EQ(read("h1", ByteRange::all()), "0123456789");
    // Both ends of the range are included: 2 to 5 gives the four bytes "2345".
    EXPECT_EQ(read("h1", ByteRange::fromRange(2, 5)), "2345");
    EXPECT_EQ(read("h1", ByteRange::fromOffset(7)), "789");
    try {
        await(service->putBlob("cat1", "ver", "h1", "other", "application/octet-stream", std::nullopt, 5));
        FAIL() << "no conflict";
    } catch (const BlobConflictException& conflict) {
        // The conflict carries the length of the stored blob, 10, not the 5 bytes just offered.
        EXPECT_EQ(conflict.existingObject().existingObject.contentLength, 10);
    }
    await(service->putBlob("cat1", "idx", "gone", "x", "application/octet-stream", std::nullopt, 1));
    await(service->deleteBlob("cat1", "idx", "gone"));
    // Asked past the client, directly at the local API, to see that the blob is really gone.
    EXPECT_EQ(local.client().Head(local::blobtest::BLOBS + "idx/data/gone")->status, 404);
}

TEST_F(LocalBlobClientTest, MultipartUploadThroughTheLinks) {
    auto links = await(service->startUpload("cat1", "ver", "big", "application/octet-stream", std::nullopt));
    EXPECT_EQ(links.uploadPart.method, "POST");
    const std::string first(300 * 1024, 'a');
    const std::string second(1000, 'b');
    // Part 2 is sent before part 1; the final read shows that the numbers, not the order of
    // arrival, decide where the bytes go.
    auto p2 = await(service->uploadPart(links.uploadPart, 2, "application/octet-stream",
                                        std::make_shared<const std::string>(second)));
    auto p1 = await(service->uploadPart(links.uploadPart, 1, "application/octet-stream",
                                        std::make_shared<const std::string>(first)));
    EXPECT_EQ(p1.etag, "\"42\"");
    EXPECT_FALSE(await(service->getUploadStatus(links.status)).isComplete);
    await(service->completeUpload(links.complete, UploadParts{0, std::nullopt, std::nullopt, {p1, p2}}));
    EXPECT_TRUE(await(service->getUploadStatus(links.status)).isComplete);
    EXPECT_EQ(read("big", ostrel::platform::data::client::model::ByteRange::all()), first + second);
}

}  // namespace
