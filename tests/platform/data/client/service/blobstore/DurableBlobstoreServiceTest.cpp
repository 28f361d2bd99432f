/*
 * Drives the durable blob service against the fake platform and checks both sides of an exchange:
 * what the service returned or threw, and the path, query, headers and body the fake recorded. A
 * service test registers its routes first, then calls the service, finishes the future and reads
 * the recorded requests back. Registering a route again replaces its reply, which is how some
 * tests step through their cases. Bad arguments are refused by the call itself, while a bad answer
 * surfaces through the future.
 */
#include <gtest/gtest.h>

#include "BlobServiceFixture.h"
#include "platform/data/client/json/JsonMarshalling.h"
#include "platform/data/client/service/blobstore/BlobstoreEndpoints.h"
#include "platform/data/client/service/blobstore/DurableBlobstoreService.h"
#include "platform/data/client/utils/GZip.h"

namespace ostrel::platform::data::client::testing {
namespace {

// A part body as the services take it: shared with the retries of the part.
std::shared_ptr<const std::string> shared(std::string bytes) {
    return std::make_shared<const std::string>(std::move(bytes));
}

using namespace service::blobstore;
using support::RecordedRequest;
using support::Reply;

struct DurableServiceTest : BlobServiceFixture {
    std::shared_ptr<DefaultIndexBlobstoreService> service;
    void SetUp() override {
        BlobServiceFixture::SetUp();
        // The no-op deleter leaves ownership of the handler with the base fixture. The service
        // member is destroyed before the base part, so its pointer is dropped while the fixture
        // still exists.
        service = std::make_shared<DefaultIndexBlobstoreService>(
            catalog, settings(), std::shared_ptr<HttpHandler>(handler.get(), [](HttpHandler*) {}), ctx);
    }
    // Copies the recorded requests in order without the catalog lookups, so that front(), back()
    // and plain indexes count only the calls a test made on blobs and links.
    std::vector<RecordedRequest> blobRequests() {
        std::vector<RecordedRequest> out;
        for (auto& r : fake.requests()) {
            if (r.path.rfind("/lookup", 0) != 0) out.push_back(r);
        }
        return out;
    }
};

TEST_F(DurableServiceTest, PutBlobJudgesExactly200) {
    struct Case {
        Reply reply;
        std::string failure;  // empty: success
    };
    const std::vector<Case> cases{
        {Reply::json("", 200), ""},
        {Reply::json("", 201), "Failed to upload durable data to h1. Status Code: 201 Created, Body: "},
        {Reply::text("nope", 204), "Failed to upload durable data to h1. Status Code: 204 No Content, Body: "},
    };
    // putBlob takes bytes that are already encoded, and its "gzip" argument only labels them. A
    // single inflate at the fake must give back "abc", so a second compression in the service
    // would show up in the body check.
    const auto gzipped = base::runtime::toString(GZip::compress(base::runtime::toChunk("abc")));
    for (const auto& c : cases) {
        fake.on("PUT", "/blob/v1/layers/l1/data/h1", c.reply);
        auto f = service->putBlob("demo", "l1", "h1", gzipped, "application/octet-stream", "gzip",
                                  static_cast<std::int64_t>(gzipped.size()));
        drive(f);
        if (c.failure.empty()) {
            EXPECT_FALSE(f.error());
        } else {
            try {
                std::rethrow_exception(f.error());
            } catch (const DataClientNonRetriableException& e) {
                EXPECT_EQ(std::string(e.what()), c.failure);
            }
        }
    }
    // The cases send identical requests and differ only in the reply, so the first one recorded
    // stands for them all.
    auto put = blobRequests().front();
    EXPECT_EQ(put.body, "abc");  // the fake server inflates what it receives
    EXPECT_EQ(put.header("Content-Encoding"), "gzip");
    EXPECT_EQ(put.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(put.header("Authorization"), "Bearer secret-token");
    EXPECT_FALSE(queryParam(put.query, "dscid").empty());
}

TEST_F(DurableServiceTest, ConflictCarriesTheStoredObject) {
    // A 409 turns into a conflict error that keeps the raw body as its message and also parses it,
    // here to a stored contentLength of 42.
    const std::string body = "{\"existingObject\":{\"contentLength\":42}}";
    fake.on("PUT", "/blob/v1/layers/l1/data/h1", Reply::json(body, 409));
    try {
        rethrow(service->putBlob("demo", "l1", "h1", "x", "text/plain", std::nullopt, 1));
        FAIL();
    } catch (const BlobConflictException& e) {
        EXPECT_EQ(e.message(), body);
        EXPECT_EQ(e.dataHandle(), "h1");
        EXPECT_EQ(e.existingObject().existingObject.contentLength, 42);
    }
    // Passing no encoding leaves the header out altogether instead of sending it empty.
    EXPECT_FALSE(blobRequests().front().header("Content-Encoding"));
    // The same JSON bytes labelled text/plain are refused: the declared content type decides
    // whether the conflict body is parsed.
    fake.on("POST", "/blob/v1/layers/l1/data/h1/multiparts", Reply::text(body, 409, "text/plain"));
    EXPECT_THROW(rethrow(service->startUpload("demo", "l1", "h1", "text/plain", std::nullopt)),
                 UnsupportedContentTypeException);
}

TEST_F(DurableServiceTest, GetBlobRangesAndNotFound) {
    const std::string blob = "0123456789";
    // The handler owns a copy of the blob. It answers in three ways: a correct 206 for 2-4, a 206
    // whose Content-Range does not match the request for 5-5, and the whole blob with a 200 for
    // everything else.
    fake.on("GET", "/blob/v1/layers/l1/data/h1", [blob](const RecordedRequest& r) {
        auto reply = [&r, blob]() {
            auto range = r.header("Range");
            if (!range) return Reply::text(blob, 200, "application/octet-stream");
            if (*range == "bytes=2-4") {
                Reply p = Reply::text("234", 206, "application/octet-stream");
                p.headers = {{"Content-Range", "bytes 2-4/10"}};
                return p;
            }
            if (*range == "bytes=5-5") {  // a 206 for the wrong bytes
                Reply p = Reply::text("0", 206, "application/octet-stream");
                p.headers = {{"Content-Range", "bytes 0-0/10"}};
                return p;
            }
            return Reply::text(blob, 200, "application/octet-stream");  // ignores the range
        }();
        // The cases need the body sent exactly as built above. For 6-8 the client must receive all
        // ten bytes with a 200, so that cutting out "678" is the work of the service.
        reply.exactBody = true;
        return reply;
    });
    fake.on("GET", "/blob/v1/layers/l1/data/gone", Reply::text("no such blob", 404));

    struct Case {
        model::ByteRange range;
        std::string bytes;  // empty: the read fails
    };
    // Ranges include both ends: 2-4 is three bytes, "234". An offset of 7 in ten bytes leaves
    // "789". For 5-5 one byte does arrive, but it is labelled 0-0, so the read must fail instead
    // of handing back the wrong byte.
    const std::vector<Case> cases{
        {model::ByteRange::all(), blob},
        {model::ByteRange::fromRange(2, 4), "234"},
        {model::ByteRange::fromRange(6, 8), "678"},  // 200 sliced here
        {model::ByteRange::fromOffset(7), "789"},    // 200 sliced here
        {model::ByteRange::fromRange(5, 5), ""},     // 206 with the wrong Content-Range
    };
    for (const auto& c : cases) {
        auto f = drive(service->getBlob("demo", "l1", "h1", c.range, std::nullopt));
        if (c.bytes.empty()) {
            EXPECT_THROW(f.get(), DataClientNonRetriableException) << c.range.toString();
        } else {
            // Stops here on failure, because get() would rethrow the stored error.
            ASSERT_FALSE(f.error()) << c.range.toString();
            EXPECT_EQ(readBody(f.get()), c.bytes) << c.range.toString();
        }
    }
    // Indexes follow the order of the cases, one request for each. Reading everything sends no
    // Range header, and an offset sends a range with an open end.
    auto requests = blobRequests();
    EXPECT_FALSE(requests[0].header("Range"));
    EXPECT_EQ(requests[1].header("Range"), "bytes=2-4");
    EXPECT_EQ(requests[3].header("Range"), "bytes=7-");

    try {
        rethrow(service->getBlob("demo", "l1", "gone"));
        FAIL();
    } catch (const NotFoundException& e) {
        EXPECT_EQ(std::string(e.what()), "no such blob");
    }
    // Only the recorded query matters here. The read still ends in a 404, but drive leaves that
    // failure in the future, so it can be ignored.
    drive(service->getBlob("demo", "l1", "gone", model::ByteRange::all(), std::string("storageLayerAccess")));
    EXPECT_EQ(queryParam(blobRequests().back().query, "accessType"), "storageLayerAccess");
}

TEST_F(DurableServiceTest, PathValuesAreOneSegmentEach) {
    fake.onPrefix("GET", "/blob/v1/layers/",
                  [](const RecordedRequest&) { return Reply::text("x", 200, "text/plain"); });
    // A slash or question mark in a data handle must not split the path or start a query, so
    // "a/b?c" travels as the single segment a%2Fb%3Fc.
    drive(service->getBlob("demo", "my layer", "a/b?c"));
    EXPECT_EQ(blobRequests().back().path, "/blob/v1/layers/my%20layer/data/a%2Fb%3Fc");
    // Dot segments and empty values would change which resource the path names. The exception
    // comes from the call itself, so no future has to be driven.
    for (const std::string bad : {"..", ".", ""}) {
        EXPECT_THROW(service->getBlob("demo", "l1", bad), std::invalid_argument) << bad;
        EXPECT_THROW(service->putBlob("demo", bad, "h", "", "text/plain", std::nullopt, 0), std::invalid_argument)
            << bad;
        EXPECT_THROW(service->deleteBlob("demo", bad, "h"), std::invalid_argument) << bad;
    }
}

TEST_F(DurableServiceTest, MultipartFlowKeepsTheETagVerbatim) {
    const std::string u = fake.url();
    // The start reply hands out the links that the later steps follow, so their paths lie outside
    // the /blob/v1 layout and are taken from the reply, not built by the client.
    fake.on("POST", "/blob/v1/layers/l1/data/h1/multiparts",
            Reply::json("{\"links\":{\"uploadPart\":{\"href\":\"" + u +
                        "/up/1\",\"method\":\"PUT\"},\"complete\":"
                        "{\"href\":\"" +
                        u + "/up/1/complete\",\"method\":\"PUT\"},\"status\":{\"href\":\"" + u +
                        "/up/1/status\",\"method\":\"GET\"},\"delete\":{\"href\":\"" + u +
                        "/up/1\",\"method\":\"DELETE\"}}}"));
    // Part 1 gets a strong tag, part 3 a weak one, and any other number, such as 7 below, gets no
    // ETag at all.
    fake.on("PUT", "/up/1", [](const RecordedRequest& r) {
        Reply p = Reply::json("", 200);
        if (queryParam(r.query, "partNumber") == "1") p.headers = {{"ETag", "\"42\""}};
        if (queryParam(r.query, "partNumber") == "3") p.headers = {{"ETag", "W/\"weak\""}};
        return p;
    });
    fake.on("PUT", "/up/1/complete", Reply::json("", 202));
    fake.on("GET", "/up/1/status", Reply::json("{\"status\":\"completed\",\"other\":1}"));

    auto links = await(service->startUpload("demo", "l1", "h1", "text/plain; charset=utf-8", "gzip"));
    EXPECT_EQ(links.uploadPart.href, u + "/up/1");
    auto start = blobRequests().back();
    // Compares just the first 15 characters, since further parameters follow the flag.
    EXPECT_EQ(start.query.substr(0, 15), "flags=alignToMB");
    EXPECT_EQ(start.body, "{\"contentType\":\"text/plain; charset=utf-8\",\"contentEncoding\":\"gzip\"}");

    // auto copies each result out of await, so p1 and links remain valid after the later awaits.
    // Part numbers may have gaps: 1 and 3 are enough.
    auto p1 = await(service->uploadPart(links.uploadPart, 1, "text/plain", shared("part one")));
    auto p3 = await(service->uploadPart(links.uploadPart, 3, "text/plain", shared("part three")));
    EXPECT_EQ(p1, (UploadPart{1, "\"42\""}));
    EXPECT_EQ(p3, (UploadPart{3, "W/\"weak\""}));
    try {
        rethrow(service->uploadPart(links.uploadPart, 7, "text/plain", shared("x")));
        FAIL();
    } catch (const DataClientNonRetriableException& e) {
        // rfind with position 0 is a prefix test, which leaves the rest of the message free to
        // change.
        EXPECT_EQ(std::string(e.what()).rfind("Could not find ETag header at 7", 0), 0u) << e.what();
    }
    // The link's method is matched exactly, so "put" in lower case is refused. Part numbers start
    // at 1, so 0 is refused as well.
    EXPECT_THROW(service->uploadPart(ActionLink{u + "/up/1", "put"}, 1, "text/plain", shared("x")),
                 std::invalid_argument);
    EXPECT_THROW(service->uploadPart(links.uploadPart, 0, "text/plain", shared("x")), std::invalid_argument);

    // 18 is the size of both bodies, 8 bytes for "part one" and 10 for "part three". It does not
    // appear in the request, which lists just numbers and tags.
    await(service->completeUpload(links.complete, UploadParts{18, std::nullopt, std::nullopt, {p1, p3}}));
    auto complete = blobRequests().back();
    EXPECT_EQ(complete.path, "/up/1/complete");
    // The quotes and the W/ prefix belong to the tag and must come back as received, escaped for
    // JSON. A client that stripped them would send a different tag.
    EXPECT_EQ(complete.body,
              "{\"parts\":[{\"number\":1,\"etag\":\"\\\"42\\\"\"},{\"number\":3,\"etag\":\"W/\\\"weak\\\"\"}]}");
    auto status = await(service->getUploadStatus(links.status));
    EXPECT_TRUE(status.isComplete);
    EXPECT_TRUE(status.isFinish);
    // The status word is case-sensitive: "completed" finishes the upload, "Completed" does not.
    EXPECT_FALSE(UploadStatus("Completed").isFinish);

    // A well-formed status body is still an error under a 203, and the message names the link that
    // was followed.
    fake.on("GET", "/up/1/status", Reply::json("{\"status\":\"pending\"}", 203));
    try {
        rethrow(service->getUploadStatus(links.status));
        FAIL();
    } catch (const DataClientNonRetriableException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("getUploadStatus ActionLink(" + u + "/up/1/status,GET)", 0), 0u);
    }
    // Covers the calls made through links too: they point at the fake's own origin, so they carry
    // the token like the rest.
    for (auto& r : blobRequests()) EXPECT_EQ(r.header("Authorization"), "Bearer secret-token") << r.path;
}

// A link may point at a different server, and the bearer token must not travel there. The second
// fake has its own URL, so its recorded request shows what was sent. The upload itself still
// succeeds and yields the tag.
TEST_F(DurableServiceTest, LinksAtAnotherOriginGetNoToken) {
    support::FakePlatform other;
    other.on("PUT", "/steal", [](const RecordedRequest&) {
        Reply p = Reply::json("", 200);
        p.headers = {{"ETag", "\"1\""}};
        return p;
    });
    auto part = await(service->uploadPart(ActionLink{other.url() + "/steal", "PUT"}, 1, "text/plain", shared("x")));
    EXPECT_EQ(part.etag, "\"1\"");
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_FALSE(other.requests()[0].header("Authorization"));
}

TEST_F(DurableServiceTest, DeleteAcceptsAny2xx) {
    fake.on("DELETE", "/blob/v1/layers/l1/data/h1", Reply::json("", 202));
    // await calls get(), which would rethrow a failure, so returning at all shows that 202 counts
    // as success.
    await(service->deleteBlob("demo", "l1", "h1"));
    EXPECT_EQ(blobRequests().back().method, "DELETE");
}

// add returns a new value and leaves the old one alone, which is why empty can start both folds. A
// part makes the result multi and appends in order, while std::nullopt makes it single. A single
// result takes no further parts.
TEST(UploadDataResultTest, Fold) {
    auto empty = UploadDataResult::apply();
    auto multi = empty.add(UploadPart{1, "a"}).add(UploadPart{2, "b"});
    EXPECT_TRUE(multi.isMulti());
    EXPECT_EQ(multi.parts(), (std::vector<UploadPart>{{1, "a"}, {2, "b"}}));
    auto single = empty.add(std::nullopt);
    EXPECT_TRUE(single.isSingle());
    try {
        single.add(UploadPart{1, "a"});
        FAIL();
    } catch (const DataClientNonRetriableException& e) {
        EXPECT_EQ(std::string(e.what()), "UploadSingleDataResult can not use method add");
    }
}

// The text that names a blob request in the request history and in the messages of a broken body.
TEST(GetBlobText, NamesEveryPartOfTheRequest) {
    // The strings are compared whole, so a change in any piece shows up: a range prints both ends,
    // an offset only its start, and an optional value prints as None or Some(...).
    EXPECT_EQ(GetBlob("c", "l", "h", model::ByteRange::all(), std::nullopt).toString(), "GetBlob(c,l,h,AllBytes,None)");
    EXPECT_EQ(GetBlob("c", "l", "h", model::ByteRange::fromRange(2, 9), std::string("read")).toString(),
              "GetBlob(c,l,h,Range(2,9),Some(read))");
    EXPECT_EQ(GetBlob("c", "l", "h", model::ByteRange::fromOffset(5), std::nullopt).toString(),
              "GetBlob(c,l,h,Offset(5),None)");
}

}  // namespace
}  // namespace ostrel::platform::data::client::testing
