// The object writes of the write engine against blob v2 on the fake platform: upload of every payload kind with its
// content type and encoding, server-side copy, delete, and the checks that refuse a call before any request.
#include <gtest/gtest.h>

#include <sstream>

#include "EngineFixture.h"
#include "platform/data/client/utils/GZip.h"

namespace ostrel::platform::data::client::engine::testing {
namespace {

using facade::NewPartition;

// Objects are written to an object store layer through the engine or its facade, and the fake
// platform's records show which key, headers and body arrived. The fixture sets up one such layer
// beside layers of other types, which serve only to be refused. Stores and deletes succeed for
// every key by prefix, while a single source object answers the HEAD request. Failures come in two
// forms that the tests keep apart: checks on the layer or file throw at the call and leave no
// request, whereas a refusal by the store arrives through the future.
struct WriteEngineObjectsTest : EngineFixture {
    void SetUp() override {
        EngineFixture::SetUp();
        setLayers({layerDoc("obj", "objectstore"), layerDoc("ver", "versioned"), layerDoc("str", "stream"),
                   layerDoc("idx", "index"), layerDoc("iml", "interactivemap"),
                   layerDoc("vol", "volatile", "volatile")});
        fake.onPrefix("PUT", "/blob/v2/layers/obj/keys/", [](const RecordedRequest&) { return Reply::json("", 200); });
        fake.onPrefix("DELETE", "/blob/v2/layers/obj/keys/",
                      [](const RecordedRequest&) { return Reply::json("", 204); });
        // The only object that answers a HEAD, so the copies expected to succeed name it as their
        // source. Its size and date are given by headers alone, with an empty body and no content
        // type.
        fake.on("HEAD", "/blob/v2/layers/obj/keys/src/a.bin", [](const RecordedRequest&) {
            Reply r = Reply::text("", 200, "");
            r.contentType = std::nullopt;
            r.headers = {{"Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT"}, {"Content-Length", "5"}};
            return r;
        });
    }

    // The bytes are copied into shared, immutable storage, so the blob does not depend on the
    // lifetime of the text.
    NewPartition::Blob bytesBlob(const std::string& text) {
        return NewPartition::ByteArrayData{std::make_shared<const facade::newpartition::Bytes>(bytesOf(text))};
    }
};

TEST_F(WriteEngineObjectsTest, EveryPayloadKindIsStoredUnderItsKeyWithTheGivenTypeAndEncoding) {
    // The last two characters take 2 and 3 bytes in UTF-8, so a payload that was re-encoded or cut
    // by character count would not compare equal.
    const std::string text = "object payload \xc3\xbc\xe6\x97\xa5";
    const auto file = home.write("object.bin", text);
    struct Case {
        std::string name;
        NewPartition::Blob blob;
        std::optional<std::string> contentType;
        std::optional<model::ContentEncoding> encoding;
        std::string sentType;
    };
    // A missing content type must go out as application/octet-stream, a given one unchanged. Gzip
    // is asked for on the two kinds read piece by piece. The string stream can be read only once,
    // so each case is uploaded a single time.
    const std::vector<Case> cases = {
        {"bytes", bytesBlob(text), "text/plain", std::nullopt, "text/plain"},
        {"file", NewPartition::FileBlob{file}, std::nullopt, std::nullopt, "application/octet-stream"},
        {"stream", NewPartition::InputStreamData{std::make_shared<std::istringstream>(text)}, "application/json",
         model::ContentEncoding::gzip, "application/json"},
        {"source",
         NewPartition::SourceBlob{std::make_shared<base::runtime::MemorySource>(base::runtime::toChunk(text), 3)},
         std::nullopt, model::ContentEncoding::gzip, "application/octet-stream"},
    };
    auto engine = writeEngine();
    for (const auto& c : cases) {
        fake.clearRecords();
        // The slash in the key must stay a path separator in the request: the case "bytes" is
        // looked up under keys/dir/bytes.bin.
        const std::string key = "dir/" + c.name + ".bin";
        EXPECT_EQ(failure(engine->uploadObject2("obj", key, c.blob, c.contentType, c.encoding)), "no failure")
            << c.name;
        const auto puts = fake.requestsTo("PUT", "/blob/v2/layers/obj/keys/dir/" + c.name + ".bin");
        ASSERT_EQ(puts.size(), 1u) << c.name;
        // The fake inflates gzip bodies: the text comes back exactly when it was compressed once.
        EXPECT_EQ(puts[0].body, text) << c.name;
        EXPECT_EQ(puts[0].header("Content-Type").value_or(""), c.sentType) << c.name;
        // Compares presence only: the header has to appear exactly when an encoding was asked for.
        EXPECT_EQ(puts[0].header("Content-Encoding").has_value(), c.encoding.has_value()) << c.name;
    }
}

TEST_F(WriteEngineObjectsTest, CopyAndDeleteAddressTheKeysOfTheLayer) {
    auto engine = writeEngine();
    // The destination comes before the source. The copy is a PUT on the destination key that names
    // the source in its query, so the object's bytes are not part of the call.
    EXPECT_EQ(failure(engine->copyObject("obj", "dst/b.bin", "src/a.bin")), "no failure");
    const auto copies = fake.requestsTo("PUT", "/blob/v2/layers/obj/keys/dst/b.bin");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(client::testing::queryParam(copies[0].query, "source"), "src%2Fa.bin");  // as sent, encoded

    EXPECT_EQ(failure(engine->deleteObject("obj", "dst/b.bin")), "no failure");
    EXPECT_EQ(fake.requestsTo("DELETE", "/blob/v2/layers/obj/keys/dst/b.bin").size(), 1u);
}

TEST_F(WriteEngineObjectsTest, AFailedStoreFailsTheFutureWithTheVolumesError) {
    // Registered for one exact key, while other keys keep the fixture's success answer.
    fake.on("PUT", "/blob/v2/layers/obj/keys/refused", Reply::json(R"({"title":"Forbidden","status":403})", 403));
    auto engine = writeEngine();
    // The call has to return normally and the refusal has to sit in the future; an exception
    // thrown here would escape and fail the test.
    EXPECT_NE(failure(engine->uploadObject2("obj", "refused", bytesBlob("x"), std::nullopt, std::nullopt)),
              "no failure");
}

TEST_F(WriteEngineObjectsTest, ChecksThrowAtTheCallBeforeAnyRequest) {
    auto engine = writeEngine();
    // One layer of each other type in the fixture; all three writes must refuse each of them.
    for (const std::string layer : {"ver", "str", "idx", "iml", "vol"}) {
        EXPECT_THROW(engine->uploadObject2(layer, "k", bytesBlob("x"), std::nullopt, std::nullopt),
                     UnsupportedOperationException)
            << layer;
        EXPECT_THROW(engine->copyObject(layer, "k", "s"), UnsupportedOperationException) << layer;
        EXPECT_THROW(engine->deleteObject(layer, "k"), UnsupportedOperationException) << layer;
    }
    EXPECT_EQ(thrown([&] { engine->deleteObject("ver", "k"); }), "");
    // An unknown layer is told apart from a layer of the wrong type: the message names both the
    // layer and the catalog.
    EXPECT_EQ(thrown([&] { engine->copyObject("nope", "k", "s"); }),
              "Layer [nope] was not found in catalog configuration for catalog zri:ostrel:data:::demo");
    // A path inside the test's own directory that is never written. The file is checked when the
    // call is made, not when its bytes would first be read.
    const std::string missing = (home.path() / "missing.bin").string();
    EXPECT_EQ(
        thrown([&] { engine->uploadObject2("obj", "k", NewPartition::FileBlob{missing}, std::nullopt, std::nullopt); }),
        "requirement failed: data file must exist, [" + missing + "] not found");
    // Placed last so that it covers every refused call above.
    EXPECT_TRUE(dataRequests().empty());
}

TEST_F(WriteEngineObjectsTest, TheFacadeForwardsEveryObjectWrite) {
    WriteEngineFacade facade(writeEngine());
    EXPECT_EQ(failure(facade.uploadObject2("obj", "f.txt", bytesBlob("abc"), "text/plain", std::nullopt)),
              "no failure");
    EXPECT_EQ(failure(facade.copyObject("obj", "g.txt", "src/a.bin")), "no failure");
    EXPECT_EQ(failure(facade.deleteObject("obj", "g.txt")), "no failure");
    // The futures alone would not show a mixed-up argument, so each write is also looked up under
    // its own key at the fake.
    EXPECT_EQ(fake.requestsTo("PUT", "/blob/v2/layers/obj/keys/f.txt").at(0).body, "abc");
    EXPECT_EQ(fake.requestsTo("PUT", "/blob/v2/layers/obj/keys/g.txt").size(), 1u);
    EXPECT_EQ(fake.requestsTo("DELETE", "/blob/v2/layers/obj/keys/g.txt").size(), 1u);
}

}  // namespace
}  // namespace ostrel::platform::data::client::engine::testing
