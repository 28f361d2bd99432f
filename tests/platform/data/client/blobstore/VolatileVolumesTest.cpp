/*
 * Drives the volatile layer's write and read volumes against a scripted fake of its HTTP API,
 * checking which sizes are sent, how a read is unpacked and how failures reach the caller. The
 * volumes share the client extension and the service made in SetUp. Failures take two ways: an
 * unsupported range or a malformed content type throws at once, while an oversized body or a
 * refusal by the server arrives in the returned future.
 */
#include <gtest/gtest.h>

#include "platform/data/client/blobstore/volatil/VolatileVolumes.h"
#include "platform/data/client/service/blobstore/BlobServiceFixture.h"
#include "platform/data/client/utils/GZip.h"

namespace ostrel::platform::data::client::testing {
namespace {

using namespace blobstore;
using namespace blobstore::volatil;
using base::runtime::Chunk;
using support::RecordedRequest;
using support::Reply;

struct VolatileVolumesTest : BlobServiceFixture {
    std::shared_ptr<BlobstoreClientExt> ext;
    std::shared_ptr<service::blobstore::DefaultVolatileBlobstoreService> service;
    void SetUp() override {
        BlobServiceFixture::SetUp();
        // The fixture still owns the handler, so this pointer only lends it and must not delete
        // it.
        auto h = std::shared_ptr<HttpHandler>(handler.get(), [](HttpHandler*) {});
        ext = std::make_shared<BlobstoreClientExt>(5 << 20, 30 << 20, 2, RetryPolicyType::NormalRetryType, ctx, h);
        service = std::make_shared<service::blobstore::DefaultVolatileBlobstoreService>(catalog, settings(), h, ctx);
    }
    // The configuration is filled by position, so this list must follow any change in the order of
    // its fields.
    VolatileWriteVolume writer(bool gzip) {
        return VolatileWriteVolume({catalog, "demo", "v1", "text/plain", gzip, std::nullopt, std::string("CRC-32C")},
                                   ext, service);
    }
    // Gives `n` equal bytes in chunks of 64 KiB unless told otherwise. Equal bytes pack very
    // tightly, which the 5 MiB case needs to fit under the limit.
    static base::runtime::SourcePtr bytes(std::size_t n, std::size_t chunk = 64 * 1024) {
        return std::make_unique<base::runtime::MemorySource>(Chunk(n, std::byte{'z'}), chunk);
    }
};

TEST_F(VolatileVolumesTest, WritesUpToTwoMiBAsSent) {
    fake.on("PUT", "/volatile-blob/v1/layers/v1/data/h", Reply::json("", 201));
    struct Case {
        std::size_t size;
        bool gzip;
        bool sent;
    };
    // 2097152 is 2 * 1024 * 1024 and is still sent; one byte more fails before any request is
    // made. The limit counts the bytes as sent, so 5 MiB passes once it is packed.
    for (const auto& c : std::vector<Case>{{2097152, false, true}, {2097153, false, false}, {5u << 20, true, true}}) {
        fake.clearRecords();
        auto f = drive(writer(c.gzip).putBlob("h", bytes(c.size), true));
        EXPECT_EQ(fake.count("PUT", "/volatile-blob/v1/layers/v1/data/h"), c.sent ? 1u : 0u) << c.size;
        if (c.sent) {
            ASSERT_FALSE(f.error()) << failureText(f.error());
            // `size` counts the bytes before packing and `compressedSize` those after it, so the
            // two agree when gzip is off.
            EXPECT_EQ(f.get().size, static_cast<std::int64_t>(c.size));
            if (c.gzip) {
                EXPECT_LT(*f.get().compressedSize, 2097152);
            } else {
                EXPECT_EQ(f.get().compressedSize, f.get().size);
            }
        } else {
            try {
                std::rethrow_exception(f.error());
            } catch (const std::domain_error& e) {
                EXPECT_EQ(std::string(e.what()),
                          "cannot upload a partition larger than 2097152 bytes to a volatile layer");
            }
        }
    }
    // Replaces the 201 reply: a body within the limit must still fail when the server answers with
    // a conflict.
    fake.on("PUT", "/volatile-blob/v1/layers/v1/data/h", Reply::json("{}", 409));
    EXPECT_TRUE(drive(writer(false).putBlob("h", bytes(3), true)).error());
}

TEST_F(VolatileVolumesTest, ReadsAllBytesOnly) {
    fake.on("GET", "/volatile-blob/v1/layers/v1/data/h",
            Reply::text(base::runtime::toString(GZip::compress(base::runtime::toChunk("hello"))), 200,
                        "application/octet-stream"));
    fake.on("GET", "/volatile-blob/v1/layers/v1/data/gone", Reply{404, "", std::nullopt});
    VolatileReadVolume reader({catalog, "demo", "v1", true}, ext, service);
    auto blob = drive(reader.getBlob("h", model::ByteRange::all(), true));
    ASSERT_FALSE(blob.error()) << failureText(blob.error());
    EXPECT_EQ(base::runtime::toString(blob.get().source->readAll()), "hello");
    // A read of all bytes is expressed by leaving the Range header out.
    EXPECT_FALSE(fake.requests().back().header("Range"));
    try {
        // The range is checked before a future exists, so the exception leaves `getBlob` itself
        // and there is nothing to drive.
        reader.getBlob("h", model::ByteRange::fromOffset(1), true);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()),
                  "requirement failed: Ranges different than AllBytes are not supported for volatile layers");
    }
    // A 404 does not throw from the call; it comes through the future as its own exception type.
    auto gone = drive(reader.getBlob("gone", model::ByteRange::all(), false));
    try {
        std::rethrow_exception(gone.error());
    } catch (const NotFoundException& e) {
        EXPECT_EQ(std::string(e.what()), "");
    }
}

TEST_F(VolatileVolumesTest, AContentTypeThatDoesNotParseBuildsNoWriteVolume) {
    try {
        VolatileWriteVolume({catalog, "demo", "v1", "text/plain;", false, std::nullopt, std::nullopt}, ext, service);
    } catch (...) {
        ADD_FAILURE() << "an empty parameter is allowed";
    }
    try {
        // The type is 13 characters long, so position 13, counted from 0, is just past the name
        // `a`, where `=` should follow. The object store volume falls back to a default type in
        // such a case, but here the constructor throws.
        VolatileWriteVolume({catalog, "demo", "v1", "text/plain; a", false, std::nullopt, std::nullopt}, ext, service);
        ADD_FAILURE() << "built";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Invalid content type text/plain; a: unexpected end of input at position 13, expected '='");
    }
}

}  // namespace
}  // namespace ostrel::platform::data::client::testing
