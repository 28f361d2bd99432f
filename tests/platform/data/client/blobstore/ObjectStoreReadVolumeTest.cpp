/*
 * Runs the object store read volume against a scripted fake of the blob HTTP API and checks both
 * what the caller gets and what the server is asked. The sniffing test needs no server and works
 * on in-memory sources. The others use the volume built in SetUp: they register replies on `fake`,
 * start a call and let `drive` bring it to its result. A reply must be registered before the call
 * that needs it, and a later one for the same method and path takes the place of the earlier one.
 */
#include <gtest/gtest.h>

#include "platform/data/client/blobstore/objectstore/ObjectStoreReadVolume.h"
#include "platform/data/client/service/blobstore/BlobServiceFixture.h"
#include "platform/data/client/utils/GZip.h"

namespace ostrel::platform::data::client::testing {
namespace {

using namespace blobstore;
using namespace blobstore::objectstore;
using base::runtime::Chunk;
using support::RecordedRequest;
using support::Reply;

TEST(GzipSniffTest, FirstTwoChunksDecide) {
    const auto packed = GZip::compress(base::runtime::toChunk("inflated"));
    struct Case {
        std::vector<Chunk> chunks;
        bool gzipped;
    };
    // Gzip data begins with the bytes 0x1f 0x8b. The first case cuts between them, so the answer
    // needs both chunks. The fifth spends one of its two chunks on an empty one, sees only 0x1f
    // and gives false although 0x8b follows.
    const std::vector<Case> cases{
        {{Chunk(packed.begin(), packed.begin() + 1), Chunk(packed.begin() + 1, packed.end())}, true},
        {{packed}, true},
        {{Chunk{std::byte{0x1f}}}, false},
        {{}, false},
        {{Chunk{}, Chunk{std::byte{0x1f}}, Chunk{std::byte{0x8b}}}, false},  // only two chunks are looked at
        {{base::runtime::toChunk("plain")}, false},
    };
    for (const auto& c : cases) {
        // Starts as true so that a sniff that leaves the flag untouched fails the cases that
        // expect false.
        bool gzipped = true;
        auto out = ObjectStoreReadVolume::sniffGzip(std::make_unique<base::runtime::MemorySource>(c.chunks), gzipped);
        EXPECT_EQ(gzipped, c.gzipped);
        // Both sides are joined into one run of bytes, so the returned source may cut its chunks
        // differently.
        Chunk all, expected;
        for (auto& k : c.chunks) expected.insert(expected.end(), k.begin(), k.end());
        while (auto k = out->next()) all.insert(all.end(), k->begin(), k->end());
        EXPECT_EQ(all, expected);  // nothing lost or doubled by the look-ahead
    }
}

struct ObjectStoreReadVolumeTest : BlobServiceFixture {
    std::shared_ptr<ObjectStoreReadVolume> volume;
    void SetUp() override {
        BlobServiceFixture::SetUp();
        // The deleter does nothing because the fixture keeps ownership of the handler; a normal
        // one would free it twice.
        auto h = std::shared_ptr<HttpHandler>(handler.get(), [](HttpHandler*) {});
        auto ext = std::make_shared<BlobstoreClientExt>(5 << 20, 30 << 20, 2, RetryPolicyType::NormalRetryType, ctx, h);
        auto service = std::make_shared<service::blobstore::DefaultObjectStoreService>(catalog, settings(), h, ctx);
        volume = std::make_shared<ObjectStoreReadVolume>(ObjectStoreReadVolumeConfiguration{catalog, "demo", "l1"}, ext,
                                                         service);
    }
    // Pulls until an empty optional marks the end. An exception from `next` passes through, which
    // the bad type check below relies on.
    std::vector<std::string> names(ObjectStoreListSource& s) {
        std::vector<std::string> out;
        while (auto item = s.next()) out.push_back(item->name);
        return out;
    }
};

TEST_F(ObjectStoreReadVolumeTest, ReadsGunzipByMagicAndKeepsAccessType) {
    // The reply sets no Content-Encoding, so only the first bytes of the body show that it is
    // packed.
    fake.on("GET", "/blob/v2/layers/l1/keys/g",
            Reply::text(base::runtime::toString(GZip::compress(base::runtime::toChunk("hello"))), 200,
                        "application/octet-stream"));
    auto unpacked = drive(volume->getBlob("g", model::ByteRange::all(), true));
    ASSERT_FALSE(unpacked.error()) << failureText(unpacked.error());
    EXPECT_EQ(base::runtime::toString(unpacked.get().source->readAll()), "hello");
    EXPECT_EQ(queryParam(fake.requests().back().query, "accessType"), "inlineAccess");
    auto packed = drive(volume->getBlob("g", model::ByteRange::all(), false));
    EXPECT_EQ(packed.get().source->readAll(), GZip::compress(base::runtime::toChunk("hello")));
}

TEST_F(ObjectStoreReadVolumeTest, ListingFollowsPagesWithLookAhead) {
    // Three pages form a chain: no token leads to p2, p2 to p3, and p3 carries no further token.
    // The empty page in the middle shows that only a missing token ends the listing, not a page
    // without items.
    fake.on("GET", "/blob/v2/layers/l1/keys", [](const RecordedRequest& r) {
        auto token = queryParam(r.query, "pageToken");
        if (token.empty())
            return Reply::json("{\"items\":[{\"name\":\"a\",\"type\":\"object\"}],\"pageToken\":\"p2\"}");
        if (token == "p2") return Reply::json("{\"items\":[],\"pageToken\":\"p3\"}");
        if (token == "p3") return Reply::json("{\"items\":[{\"name\":\"b/\",\"type\":\"commonPrefix\"}]}");
        return Reply::json("{\"items\":[{\"name\":\"x\",\"type\":\"Object\"}]}");
    });
    auto list = volume->list(std::nullopt, 10, true);
    ASSERT_TRUE(driveUntil([&] { return fake.count("GET", "/blob/v2/layers/l1/keys") > 0; }));
    EXPECT_EQ(fake.count("GET", "/blob/v2/layers/l1/keys"), 1u);  // the first page is asked for before any pull
    EXPECT_EQ(names(*list), (std::vector<std::string>{"a", "b/"}));
    // One request for each page: the first, fetched ahead, is not asked for again.
    EXPECT_EQ(fake.count("GET", "/blob/v2/layers/l1/keys"), 3u);

    fake.on("GET", "/blob/v2/layers/l1/keys", Reply::json("{\"items\":[{\"name\":\"x\",\"type\":\"Object\"}]}"));
    // This call stands outside the try, so the error must come from pulling items. Type names are
    // matched by case: `object` passed above, `Object` does not.
    auto bad = volume->list(std::nullopt, std::nullopt, false);
    try {
        names(*bad);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unexpected key type returned from objectStore, allowed values: [object, commonPrefix] received: "
                  "[Object]");
    }
}

TEST_F(ObjectStoreReadVolumeTest, MetadataMapsOnlyGzip) {
    for (const std::string encoding : {"gzip", "deflate"}) {
        Reply r = Reply::text("", 200, "");
        r.contentType = std::nullopt;
        // The body is empty, so the size of 3 can only come from the Content-Length header.
        r.headers = {{"Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT"},
                     {"Content-Length", "3"},
                     {"Content-Encoding", encoding}};
        fake.on("HEAD", "/blob/v2/layers/l1/keys/m", r);
        auto m = drive(volume->getMetadata("m"));
        ASSERT_FALSE(m.error()) << failureText(m.error());
        EXPECT_EQ(m.get().size, 3);
        // `deflate` must leave the field empty without failing the call.
        EXPECT_EQ(m.get().contentEncoding.has_value(), encoding == "gzip");
    }
}

}  // namespace
}  // namespace ostrel::platform::data::client::testing
