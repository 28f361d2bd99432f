/*
 * Drives the volatile-blob HTTP API with a plain HTTP client and checks the status, body and
 * headers it answers with. Each test starts its own VolatileService and stores the blobs it later
 * reads, so no test relies on another having run. Paths are VOLATILE plus layer, "/data/" and
 * handle; the row for an absent catalog spells its path out. Where an HTTP answer cannot show
 * whether something was stored, the catalog is read directly through a second connection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VolatileBlobTestSupport.h"
#include "platform/data/local/dataservice/db/blob/VolatileBlobApi.h"

namespace {

using namespace ostrel::platform::data::local;
using volatiletest::errorOf;
using volatiletest::VOLATILE;
using volatiletest::VolatileService;

TEST(VolatileBlobApiServletTest, PutReplaceGetHeadDelete) {
    VolatileService service;
    auto client = service.client();
    const auto h1 = VOLATILE + "vol/data/h1";

    // Both writes go to the same handle, so the second pass finds a blob already there; creating
    // and replacing must answer alike, with 200 and an empty body.
    for (const std::string bytes : {"first", "second bytes"}) {
        const auto put = client.Put(h1, bytes, "application/octet-stream");
        ASSERT_TRUE(put);
        EXPECT_EQ(put->status, 200);
        EXPECT_EQ(put->body, "");
    }
    // The later write wins; a Range header is not honoured.
    const auto get = client.Get(h1, {{"Range", "bytes=0-2"}});
    // A server that honoured the range would answer 206 with the three bytes "sec"; here the whole
    // blob comes back with a plain 200.
    EXPECT_EQ(get->status, 200);
    EXPECT_EQ(get->body, "second bytes");
    EXPECT_EQ(get->get_header_value("Content-Type"), "application/octet-stream");
    EXPECT_FALSE(get->has_header("Content-Range"));
    EXPECT_FALSE(get->has_header("Content-Encoding"));

    const auto head = client.Head(h1);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->body, "");
    // HEAD reports a JSON content type, not the layer's application/octet-stream that GET gives
    // for the same blob.
    EXPECT_EQ(head->get_header_value("Content-Type"), "application/json");

    // An empty body stores an empty blob.
    EXPECT_EQ(client.Put(VOLATILE + "vol/data/empty", "", "application/octet-stream")->status, 200);
    EXPECT_EQ(client.Head(VOLATILE + "vol/data/empty")->status, 200);
    const auto empty = client.Get(VOLATILE + "vol/data/empty");
    // A stored blob of zero bytes must stay distinct from a missing one, which would answer 404.
    EXPECT_EQ(empty->status, 200);
    EXPECT_EQ(empty->body, "");

    const auto deleted = client.Delete(h1);
    EXPECT_EQ(deleted->status, 200);
    EXPECT_EQ(deleted->body, "");
    const auto again = client.Delete(h1);
    // Deleting is not silently repeatable: the second DELETE finds nothing and says so, naming the
    // handle without its layer.
    EXPECT_EQ(again->status, 404);
    EXPECT_EQ(errorOf(again), "Volatile blob [h1] does not exist");
    EXPECT_EQ(client.Head(h1)->status, 404);
    EXPECT_EQ(client.Get(h1)->status, 404);
}

// Each row breaks one rule, and its expected answer shows how far the request got: catalog first,
// then layer, then layer type, then the blob. For example GET on ver/data/h answers 400 for the
// type and not 404 for the handle, though no such blob exists either.
TEST(VolatileBlobApiServletTest, RefusalsInTheOrderOfTheChecks) {
    VolatileService service;
    auto client = service.client();
    struct Case {
        std::string method;
        std::string path;
        int status;
        std::string error;  // empty: no body (HEAD)
    };
    const std::string other = "/volatile-blob/v1/catalogs/cat9/layers/vol/data/h";
    std::vector<Case> cases;
    for (const std::string method : {"GET", "PUT", "DELETE", "HEAD"}) {
        const bool head = method == "HEAD";
        cases.push_back({method, other, 404, head ? "" : "cat9 does not exist"});
        cases.push_back({method, VOLATILE + "nope/data/h", 404, head ? "" : "Layer not found: [nope]"});
        cases.push_back(
            {method, VOLATILE + "ver/data/h", 400, head ? "" : "requirement failed: Invalid layer type [versioned]"});
        cases.push_back(
            {method, VOLATILE + "idx/data/h", 400, head ? "" : "requirement failed: Invalid layer type [index]"});
    }
    // PUT has no row here, because writing to an unused handle is how a blob is created.
    cases.push_back({"GET", VOLATILE + "vol/data/none", 404, "None.get"});
    cases.push_back({"DELETE", VOLATILE + "vol/data/none", 404, "Volatile blob [none] does not exist"});
    cases.push_back({"HEAD", VOLATILE + "vol/data/none", 404, ""});
    // A path with a segment more or less matches no route.
    cases.push_back({"GET", VOLATILE + "vol/data/a/b", 404, ""});
    cases.push_back({"GET", VOLATILE + "vol/data", 404, ""});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.path);
        httplib::Result answer = c.method == "GET"    ? client.Get(c.path)
                                 : c.method == "PUT"  ? client.Put(c.path, "x", "application/octet-stream")
                                 : c.method == "HEAD" ? client.Head(c.path)
                                                      : client.Delete(c.path);
        // A Result without a response holds a null pointer, so this must stop the test before the
        // answer is dereferenced.
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        // Rows without an error text check the status alone: the HEAD rows and the two paths that
        // match no route.
        if (!c.error.empty()) {
            EXPECT_EQ(errorOf(answer), c.error);
        }
    }
    // A refused PUT stored nothing.
    const auto catalog = service.catalog();
    // HEAD on these layers answers 400 whether or not a row exists, so the check has to ask the
    // database itself.
    dataservice::db::blob::VolatileBlobApi volume(*catalog);
    EXPECT_FALSE(volume.exists("ver", "h"));
    EXPECT_FALSE(volume.exists("idx", "h"));
}

TEST(VolatileBlobApiServletTest, EncodedLayerKeepsTheBytesAsSent) {
    VolatileService service;
    auto client = service.client();
    // Without this the client may try to decode the answer because of its Content-Encoding header,
    // and these bytes are not a gzip stream it could decode.
    client.set_decompress(false);
    // Not valid gzip: the server must neither decode nor check it.
    const std::string encoded("\x1f\x8b\x08\x00 opaque \xff", 13);
    const auto put = client.Put(VOLATILE + "gz/data/doc", {{"Content-Encoding", "gzip"}}, encoded, "application/json");
    EXPECT_EQ(put->status, 200);
    // The client asks for an unencoded answer, yet the layer's encoding wins: the stored bytes
    // come back still labelled gzip.
    const auto get = client.Get(VOLATILE + "gz/data/doc", {{"Accept-Encoding", "identity"}});
    EXPECT_EQ(get->status, 200);
    EXPECT_EQ(get->body, encoded);
    EXPECT_EQ(get->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(get->get_header_value("Content-Type"), "application/json");
}

TEST(VolatileBlobApiServletTest, LayersAreIndependentAndBillingTagChangesNothing) {
    VolatileService service;
    auto client = service.client();
    // The three forms are no tag, an empty one and one with a value. Each round ends with the blob
    // deleted from "vol" and kept in "gz" under the same handle, so a delete that crossed layers
    // would fail the last check.
    for (const std::string tag : {"", "?billingTag=", "?billingTag=team-1"}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(client.Put(VOLATILE + "vol/data/same" + tag, "v", "application/octet-stream")->status, 200);
        EXPECT_EQ(client.Put(VOLATILE + "gz/data/same" + tag, "g", "application/json")->status, 200);
        EXPECT_EQ(client.Head(VOLATILE + "vol/data/same" + tag)->status, 200);
        EXPECT_EQ(client.Delete(VOLATILE + "vol/data/same" + tag)->status, 200);
        EXPECT_EQ(client.Head(VOLATILE + "vol/data/same" + tag)->status, 404);
        // The "gz" layer labels its answer gzip although the stored body is the single letter "g",
        // so the client must hand it over undecoded.
        client.set_decompress(false);
        EXPECT_EQ(client.Get(VOLATILE + "gz/data/same" + tag)->body, "g");
    }
}

TEST(VolatileBlobApiServletTest, BodyAboveTheUploadLimitIsRefused) {
    // The limit is inclusive: with 4 configured, "1234" is stored and "12345" is refused with 413.
    VolatileService service([](dataservice::server::LocalDataServiceConfig& config) { config.maxUploadBytes = 4; });
    auto client = service.client();
    EXPECT_EQ(client.Put(VOLATILE + "vol/data/small", "1234", "application/octet-stream")->status, 200);
    const auto large = client.Put(VOLATILE + "vol/data/large", "12345", "application/octet-stream");
    EXPECT_EQ(large->status, 413);
    EXPECT_EQ(client.Head(VOLATILE + "vol/data/large")->status, 404);
    // A chunked body is refused as soon as it grows beyond the limit.
    for (const std::string body : {"1234", "12345"}) {
        // With no length passed, httplib sends the provider's output chunked, so the server cannot
        // tell the size from a header. The provider writes the whole body at offset 0 and ends the
        // stream on the next call.
        const auto chunked = client.Put(
            VOLATILE + "vol/data/chunked" + std::to_string(body.size()),
            [&](std::size_t offset, httplib::DataSink& sink) {
                if (offset == 0) return sink.write(body.data(), body.size());
                sink.done();
                return true;
            },
            "application/octet-stream");
        ASSERT_TRUE(chunked);
        EXPECT_EQ(chunked->status, body.size() == 4 ? 200 : 413);
    }
    EXPECT_EQ(client.Get(VOLATILE + "vol/data/chunked4")->body, "1234");
    EXPECT_EQ(client.Head(VOLATILE + "vol/data/chunked5")->status, 404);
}

}  // namespace
