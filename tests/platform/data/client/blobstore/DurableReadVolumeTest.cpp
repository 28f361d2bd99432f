/*
 * Reads one gzip-compressed blob through the durable read volume and checks when the bytes come
 * back inflated. The server sends the same packed bytes each time, so only the layer's compression
 * flag and the caller's request make the difference.
 */
#include <gtest/gtest.h>

#include "platform/data/client/blobstore/durable/DurableReadVolume.h"
#include "platform/data/client/service/blobstore/BlobServiceFixture.h"
#include "platform/data/client/utils/GZip.h"

namespace ostrel::platform::data::client::testing {
namespace {

using namespace blobstore;
using support::Reply;

struct DurableReadVolumeTest : BlobServiceFixture {};

TEST_F(DurableReadVolumeTest, GunzipsCompressedLayersOnRequest) {
    const auto packed = GZip::compress(base::runtime::toChunk("stored bytes"));
    fake.on("GET", "/blob/v1/layers/l1/data/h",
            Reply::text(base::runtime::toString(packed), 200, "application/octet-stream"));
    // The fixture keeps ownership of the handler, so the shared pointer gets a deleter that does
    // nothing; a normal one would free it twice.
    auto h = std::shared_ptr<HttpHandler>(handler.get(), [](HttpHandler*) {});
    auto ext = std::make_shared<BlobstoreClientExt>(5 << 20, 30 << 20, 2, RetryPolicyType::NormalRetryType, ctx, h);
    auto service = std::make_shared<service::blobstore::DefaultDurableBlobstoreService>(catalog, settings(), h, ctx);
    struct Case {
        bool layerCompressed, applyDecompression, inflated;
    };
    // Inflation needs both flags. If either is false, the packed bytes must come through
    // unchanged.
    for (const auto& c : std::vector<Case>{{true, true, true}, {true, false, false}, {false, true, false}}) {
        durable::DurableReadVolume volume({catalog, "demo", "l1", c.layerCompressed}, ext, service);
        auto blob = drive(volume.getBlob("h", model::ByteRange::all(), c.applyDecompression));
        ASSERT_FALSE(blob.error()) << failureText(blob.error());
        auto bytes = blob.get().source->readAll();
        EXPECT_EQ(bytes, c.inflated ? base::runtime::toChunk("stored bytes") : packed);
        EXPECT_EQ(queryParam(fake.requests().back().query, "accessType"), "inlineAccess");
    }
}

}  // namespace
}  // namespace ostrel::platform::data::client::testing
