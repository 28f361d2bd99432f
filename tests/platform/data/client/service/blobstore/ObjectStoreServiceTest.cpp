/*
 * Checks the object store service against the fake platform's v2 blob API, together with its key
 * encoding, its HTTP date parsing and the folding of upload results. The plain tests call those
 * helpers directly with tables of inputs. The fixture tests register routes, finish the returned
 * futures and then inspect the latest recorded request. Objects are addressed by layer and key,
 * and a multipart upload by the token its start returned, so unlike the durable service no links
 * are followed.
 */
#include <gtest/gtest.h>

#include "BlobServiceFixture.h"
#include "base/json/DateTimeText.h"
#include "platform/data/client/json/JsonMarshalling.h"
#include "platform/data/client/service/blobstore/ObjectStoreEndpoints.h"
#include "platform/data/client/service/blobstore/ObjectStoreService.h"

namespace ostrel::platform::data::client::testing {
namespace {

// A part body as the services take it: sharedStore with the retries of the part.
std::shared_ptr<const std::string> sharedStore(std::string bytes) {
    return std::make_shared<const std::string>(std::move(bytes));
}

using namespace service::blobstore;
using support::RecordedRequest;
using support::Reply;

struct ObjectStoreServiceTest : BlobServiceFixture {
    std::shared_ptr<DefaultObjectStoreService> service;
    void SetUp() override {
        BlobServiceFixture::SetUp();
        // The handler stays owned by the base fixture, hence the deleter that does nothing.
        // Without it the service would delete an object it does not own.
        service = std::make_shared<DefaultObjectStoreService>(
            catalog, settings(), std::shared_ptr<HttpHandler>(handler.get(), [](HttpHandler*) {}), ctx);
    }
    // Needs at least one recorded request. Lookups are not filtered out here, but a lookup has to
    // come before the blob call that uses its base URL, so the latest entry is the blob call.
    RecordedRequest last() {
        auto all = fake.requests();
        return all.back();
    }
    template <class T>
    std::string failure(base::runtime::Future<T> f) {
        drive(f);
        try {
            std::rethrow_exception(f.error());
        } catch (const std::exception& e) {
            return e.what();
        }
    }
};

TEST(ObjectKeyTest, EncodedPerSegmentWithDotPiecesRefused) {
    struct Case {
        std::string key;
        std::string path;  // empty: refused
    };
    // Slashes in a key separate segments and stay as they are, including leading, doubled and
    // trailing ones, while the text between them is percent-encoded. Only a segment that is
    // exactly "." or ".." is refused, wherever it stands, so "..." and ".hidden" pass.
    const std::vector<Case> cases{
        {"a/b/c.bin", "a/b/c.bin"},
        {"a b?#%", "a%20b%3F%23%25"},
        {"/lead//double/", "/lead//double/"},
        {"x:y@z", "x:y%40z"},  // the sharedStore segment encoder keeps ":" only
        {"..", ""},
        {"a/../../other/keys/x", ""},
        {"./a", ""},
        {"a/.", ""},
        {"...", "..."},
        {".hidden/x.", ".hidden/x."},
    };
    for (const auto& c : cases) {
        if (c.path.empty()) {
            EXPECT_THROW(encodeObjectKey(c.key), std::invalid_argument) << c.key;
            // Building the request already refuses such a key, before anything could be sent.
            EXPECT_THROW(ObjectStoreGetBlob("l", c.key, model::ByteRange::all(), std::nullopt), std::invalid_argument);
        } else {
            EXPECT_EQ(encodeObjectKey(c.key), c.path) << c.key;
        }
    }
    EXPECT_EQ(ObjectStoreHeadBlob("my layer", "k").path(), "/layers/my%20layer/keys/k");
    EXPECT_THROW(ObjectStoreHeadBlob("..", "k"), std::invalid_argument);
    // A multipart token is one segment, unlike a key. Its slashes are encoded, so the dots in
    // "t/../x" no longer form a segment and are accepted, while a token of just ".." is refused.
    EXPECT_EQ(ObjectStoreGetMultipartUpload("l", "t/../x").path(), "/layers/l/keysMultipart/t%2F..%2Fx");
    EXPECT_THROW(ObjectStoreGetMultipartUpload("l", ".."), std::invalid_argument);
}

TEST(HttpDateTest, Rfc1123Forms) {
    struct Case {
        std::string text;
        std::string instant;  // empty: not a date
    };
    // Weekday and seconds may be missing and letter case does not matter, but a zone is required.
    // An offset is converted to UTC: 09:28 at +0200 becomes 07:28Z. An impossible day such as 31
    // February is refused, not rolled over into March.
    const std::vector<Case> cases{
        {"Wed, 21 Oct 2015 07:28:00 GMT", "2015-10-21T07:28:00Z"},
        {"21 oct 2015 07:28 gmt", "2015-10-21T07:28:00Z"},
        {"Wed, 21 Oct 2015 09:28:00 +0200", "2015-10-21T07:28:00Z"},
        {"Wed, 31 Feb 2015 07:28:00 GMT", ""},
        {"Wed, 21 Oct 3915 07:28:00 GMT", ""},  // beyond what the clock holds
        {"2015-10-21T07:28:00Z", ""},
        {"Wed, 21 Oct 2015 07:28:00", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        auto d = DefaultObjectStoreService::parseHttpDate(c.text);
        if (c.instant.empty()) {
            EXPECT_FALSE(d) << c.text;
        } else {
            ASSERT_TRUE(d) << c.text;
            EXPECT_EQ(base::json::formatInstant(d->instant), c.instant);
        }
    }
}

TEST_F(ObjectStoreServiceTest, HeadMappingAndItsFailures) {
    const std::string path = "/blob/v2/layers/l1/keys/dir/obj";
    // Builds an answer with no Content-Type and just the given headers, so that defaults and
    // missing headers can be tested.
    auto head = [](int status, std::vector<std::pair<std::string, std::string>> headers) {
        Reply r = Reply::text("", status, "");
        r.contentType = std::nullopt;
        r.headers = std::move(headers);
        return r;
    };
    fake.on("HEAD", path, head(200, {{"Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT"}, {"Content-Length", "0"}}));
    auto m = await(service->getBlobMetadata("l1", "dir/obj"));
    EXPECT_EQ(base::json::formatInstant(m.lastModified.instant), "2015-10-21T07:28:00Z");
    // Zero is a real length and must not be mistaken for a missing header. The content type below
    // is the fallback for an answer that names none.
    EXPECT_EQ(m.contentLength, 0);
    EXPECT_EQ(m.contentType, "application/octet-stream");
    EXPECT_FALSE(m.contentEncoding);

    struct Case {
        Reply reply;
        std::string message;
    };
    const std::string k = "dir/obj";
    // An unreadable date counts as a missing one. A 204 fails even with a good date, because
    // metadata needs a 200, and a 404 gets its own message naming the object and layer.
    const std::vector<Case> cases{
        {head(200, {{"Content-Length", "5"}}), "Missing last-modified header from server response for key: " + k},
        {head(200, {{"Last-Modified", "yesterday"}, {"Content-Length", "5"}}),
         "Missing last-modified header from server response for key: " + k},
        {head(204, {{"Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT"}}),
         "Failed to fetch metadata for key: " + k + ". Status Code: 204 No Content, Body: "},
        {Reply::text("", 404), "Object [dir/obj] does not exist in layer [l1]"},
    };
    for (const auto& c : cases) {
        fake.on("HEAD", path, c.reply);
        auto text = failure(service->getBlobMetadata("l1", k));
        // Compares only as many characters as the expected message has, since more text may
        // follow.
        EXPECT_EQ(text.substr(0, c.message.size()), c.message) << text;
    }
    // Relies on the last case having left the 404 in place: a missing object is an answer of false
    // here, not a failure.
    EXPECT_FALSE(await(service->blobExists("l1", k)));
}

TEST_F(ObjectStoreServiceTest, ListingPagesAndQuery) {
    fake.on("GET", "/blob/v2/layers/l1/keys",
            Reply::json("{\"items\":[{\"name\":\"a/\",\"type\":\"commonPrefix\"},{\"name\":\"a/b\",\"type\":\"object\","
                        "\"lastModified\":\"2024-01-02T03:04:05Z\",\"size\":7}],\"pageToken\":\"p 2\"}"));
    // The prefix item carries neither size nor date, so both must be optional when the page is
    // parsed.
    auto page = await(service->listBlobs("l1", std::string("a/"), 10, std::string("p&1"), true));
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.items[0].type, "commonPrefix");
    EXPECT_EQ(page.items[1].size, 7);
    EXPECT_EQ(page.pageToken, "p 2");
    auto q = last().query;
    // Values are encoded, so the "&" in the token "p&1" becomes %26 and cannot start a new
    // parameter. The cut at &dscid drops what is appended after the listing's own parameters.
    EXPECT_EQ(q.substr(0, q.find("&dscid")), "parent=a%2F&limit=10&pageToken=p%261&deep=true");

    // An empty list is valid JSON, so the text/plain label alone causes the refusal.
    fake.on("GET", "/blob/v2/layers/l1/keys", Reply::text("{\"items\":[]}", 200, "text/plain"));
    EXPECT_THROW(rethrow(service->listBlobs("l1", std::nullopt, std::nullopt, std::nullopt)),
                 UnsupportedContentTypeException);
}

TEST_F(ObjectStoreServiceTest, WritesCopiesAndDeletes) {
    fake.onPrefix("PUT", "/blob/v2/layers/l1/keys/", [](const RecordedRequest&) { return Reply::json("", 204); });
    // A 404 on delete is reported as an error, so deleting an object that is already gone does not
    // pass silently.
    fake.onPrefix("DELETE", "/blob/v2/layers/l1/keys/", [](const RecordedRequest&) { return Reply::json("", 404); });
    await(service->putBlob("l1", "a b/c", "payload", "text/plain; charset=utf-8", std::nullopt));
    auto put = last();
    EXPECT_EQ(put.path, "/blob/v2/layers/l1/keys/a%20b/c");
    EXPECT_EQ(put.body, "payload");
    EXPECT_EQ(put.header("Content-Type"), "text/plain; charset=utf-8");
    await(service->copyBlob("l1", "target", "src/k ey"));
    // The target key goes in the path and keeps its slashes. The source key is a query value, so
    // its slash is encoded as well. A copy has no body and therefore no Content-Type.
    EXPECT_EQ(queryParam(last().query, "source"), "src%2Fk%20ey");
    EXPECT_FALSE(last().header("Content-Type"));
    EXPECT_THROW(rethrow(service->deleteBlob("l1", "gone")), DataClientException);
    EXPECT_THROW(service->putBlob("l1", "a/../../l2/keys/x", "", "text/plain", std::nullopt), std::invalid_argument);
}

TEST_F(ObjectStoreServiceTest, MultipartRequests) {
    fake.on("POST", "/blob/v2/layers/l1/keys/big", Reply::json("{\"multipartToken\":\"T1\"}"));
    fake.on("POST", "/blob/v2/layers/l1/keysMultipart/T1/parts", [](const RecordedRequest& r) {
        // The id repeats the part number from the query, so a result of id-7 proves which number
        // was sent. The extra field must be ignored by the parser.
        Reply reply = Reply::json("{\"id\":\"id-" + queryParam(r.query, "partNumber") + "\",\"more\":1}");
        reply.exactBody = true;  // a copy part carries a Range for the source, not for this answer
        return reply;
    });
    fake.on("PUT", "/blob/v2/layers/l1/keysMultipart/T1", Reply::json("", 204));
    fake.on("GET", "/blob/v2/layers/l1/keysMultipart/T1", Reply::json("{\"status\":\"Completed\"}"));

    auto token = await(service->startUpload("l1", "big", "text/plain", "gzip"));
    EXPECT_EQ(token.multipartToken, "T1");
    EXPECT_EQ(last().body, "{\"contentType\":\"text/plain\",\"contentEncoding\":\"gzip\"}");
    EXPECT_EQ(await(service->uploadPart("l1", "T1", 7, "text/plain", sharedStore("seven"))),
              (ObjectStoreUploadPartRaw{7, "id-7"}));
    EXPECT_EQ(last().query.substr(0, 13), "partNumber=7&");
    EXPECT_EQ(last().body, "seven");

    struct Case {
        model::ByteRange range;
        std::optional<std::string> header;
    };
    // Copying the whole source sends no Range header. Both ends are included, so 0-99 is the first
    // 100 bytes and an offset of 100 picks up right after it.
    for (const auto& c : std::vector<Case>{{model::ByteRange::all(), std::nullopt},
                                           {model::ByteRange::fromOffset(100), "bytes=100-"},
                                           {model::ByteRange::fromRange(0, 99), "bytes=0-99"}}) {
        auto p = await(service->copyPart("l1", "T1", "src", 2, c.range));
        EXPECT_EQ(p.id, "id-2");
        EXPECT_EQ(last().header("Range"), c.header);
        EXPECT_EQ(queryParam(last().query, "source"), "src");
    }
    // The parts are given out of order on purpose: they are sent as listed, with no sorting by
    // number.
    await(service->finalizeUpload("l1", "T1", ObjectStoreUploadPartsRaw{{{2, "b"}, {1, "a"}}}));
    EXPECT_EQ(last().body, "{\"parts\":[{\"number\":2,\"id\":\"b\"},{\"number\":1,\"id\":\"a\"}]}");
    // "Completed" with a capital does not count as finished here either.
    EXPECT_FALSE(await(service->getUploadStatus("l1", "T1")).isFinish);

    // An answer without an id cannot yield a part, so the upload fails although the status is a
    // success.
    fake.on("POST", "/blob/v2/layers/l1/keysMultipart/T1/parts", Reply::json("{}"));
    EXPECT_THROW(rethrow(service->uploadPart("l1", "T1", 1, "text/plain", sharedStore("x"))), std::invalid_argument);
}

TEST(ObjectStoreUploadResultTest, Fold) {
    auto multi =
        ObjectStoreUploadResultRaw::apply().add(ObjectStoreUploadPartRaw{1, "a"}).add(ObjectStoreUploadPartRaw{2, "b"});
    EXPECT_EQ(multi.parts(), (std::vector<ObjectStoreUploadPartRaw>{{1, "a"}, {2, "b"}}));
    auto single = ObjectStoreUploadResultRaw::apply().add(std::nullopt);
    EXPECT_TRUE(single.isSingle());
    // Once single, the result refuses even a second std::nullopt, not just a part.
    EXPECT_THROW(single.add(std::nullopt), DataClientNonRetriableException);
}

}  // namespace
}  // namespace ostrel::platform::data::client::testing
