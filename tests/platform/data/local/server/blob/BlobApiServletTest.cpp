/*
 * Exercises the blob API over HTTP: whole blobs, byte ranges, stored encodings and the life of a
 * multipart upload. An upload begins with a POST that returns links. The token at the end of the
 * status link is then used to send parts, ask for the status, complete or cancel. Parts are held
 * under the token and become a blob only on completion, under the handle named in that request.
 * Tests of limits change the service's configuration, and tests of expiry mount an implementation
 * with a manual clock, so that no real time has to pass.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <thread>

#include "BlobTestSupport.h"
#include "base/runtime/Clock.h"
#include "platform/data/local/dataservice/server/blob/BlobApiImpl.h"

namespace blob_api_servlet_test {

namespace {

using namespace ostrel::platform::data::local;
using blobtest::BLOBS;
using blobtest::BlobService;
using blobtest::errorOf;
using blobtest::json;
using dataservice::server::blob::BlobApiImpl;
using dataservice::server::blob::BlobApiServlet;

// The upload address of a start answer (the "status" link).
std::string tokenOf(const httplib::Result& started) {
    const std::string href(json(started).at("links").at("status").at("href").as_string());
    // The token is what follows the last slash: ".../multiparts/abc" gives "abc".
    return href.substr(href.rfind('/') + 1);
}

std::string gzipped(const std::string& text) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format, which is what Content-Encoding: gzip calls for.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // A short text may not shrink at all, so 64 bytes are added for the header, trailer and block
    // overhead. The single deflate call below can finish only if the whole output fits.
    std::string out(text.size() + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // total_out is the number of bytes really written; without the cut the unused zero bytes would
    // count as part of the blob.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(BlobApiServletTest, PutGetHeadDelete) {
    BlobService service;
    auto client = service.client();
    const auto h1 = BLOBS + "ver/data/h1";
    auto put = client.Put(h1, "0123456789", "application/octet-stream");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 200);
    EXPECT_EQ(put->body, "");

    // A stored blob is never replaced: the conflict names its length.
    auto again = client.Put(h1, "other", "application/octet-stream");
    EXPECT_EQ(again->status, 409);
    // The length is that of the blob already there, 10, and not of the five bytes in the refused
    // request.
    EXPECT_EQ(json(again), boost::json::parse(R"({"existingObject":{"contentLength":10}})"));

    auto get = client.Get(h1);
    EXPECT_EQ(get->status, 200);
    EXPECT_EQ(get->body, "0123456789");
    EXPECT_EQ(get->get_header_value("Content-Type"), "application/octet-stream");
    EXPECT_EQ(get->get_header_value("Content-Length"), "10");
    EXPECT_FALSE(get->has_header("Content-Encoding"));

    EXPECT_EQ(client.Put(BLOBS + "str/data/empty", "", "application/octet-stream")->status, 200);
    // An empty blob is a stored blob: the handle is taken, and the conflict reports length 0.
    auto emptyAgain = client.Put(BLOBS + "str/data/empty", "x", "application/octet-stream");
    EXPECT_EQ(json(emptyAgain), boost::json::parse(R"({"existingObject":{"contentLength":0}})"));
    EXPECT_EQ(client.Get(BLOBS + "str/data/empty")->body, "");

    struct Case {
        std::string method;
        std::string path;
        int status;
        std::string error;  // the error text; empty: no error body checked
    };
    // Only the start of the message is shared; each case adds the layer's real type, which differs
    // from the layer's id: "vol" is reported as volatile.
    const std::string invalidType = "requirement failed: Invalid layer type [";
    const std::vector<Case> cases = {
        {"HEAD", h1, 200, ""},
        {"HEAD", BLOBS + "ver/data/none", 404, ""},
        {"HEAD", BLOBS + "vol/data/h1", 404, ""},  // HEAD looks at no layer
        {"GET", BLOBS + "ver/data/none", 404, "None.get"},
        {"GET", BLOBS + "nope/data/h1", 404, "Layer not found: [nope]"},
        {"GET", "/blobstore/v1/catalogs/cat9/layers/ver/data/h1", 404, "cat9 does not exist"},
        {"PUT", BLOBS + "vol/data/h2", 400, invalidType + "volatile]. Must be any of [versioned,index,stream]"},
        {"PUT", BLOBS + "obj/data/h2", 400, invalidType + "objectstore]. Must be any of [versioned,index,stream]"},
        {"PUT", BLOBS + "nope/data/h2", 404, "Layer not found: [nope]"},
        {"PUT", "/blobstore/v1/catalogs/cat9/layers/ver/data/h2", 404, "cat9 does not exist"},
        {"DELETE", h1, 400, "Deletion is supported for index layers only."},
        {"DELETE", BLOBS + "idx/data/none", 202, ""},
        {"DELETE", BLOBS + "nope/data/h1", 404, "Layer not found: [nope]"},
        {"POST", BLOBS + "vol/data/h2/multiparts", 400,
         invalidType + "volatile]. Must be any of [versioned,index,stream]"},
        {"PUT", BLOBS + "ver/data/%FF%FE", 400, "requirement failed: Data handle must be UTF-8 text"},
        {"PUT", BLOBS + "ver/data/a%00b", 400,
         "requirement failed: Path parameter dataHandle must not contain NUL characters"},
        {"POST", BLOBS + "ver/data/%FF%FE/multiparts", 400, "requirement failed: Data handle must be UTF-8 text"},
        // The layer's type is checked before the handle.
        {"PUT", BLOBS + "vol/data/%FF%FE", 400, invalidType + "volatile]. Must be any of [versioned,index,stream]"},
        {"POST", h1 + "/multiparts", 409, ""},
    };
    // The cases share one service and rely on h1 from above: it is what makes its HEAD succeed and
    // the start of an upload on it a conflict. Deleting an absent blob of an index layer is still
    // answered 202, so a repeated delete is no error.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.method + " " + test.path);
        // Whatever is not named here falls through to DELETE, so a case with a new method needs
        // its own branch.
        httplib::Result answer = test.method == "HEAD"   ? client.Head(test.path)
                                 : test.method == "GET"  ? client.Get(test.path)
                                 : test.method == "PUT"  ? client.Put(test.path, "x", "application/octet-stream")
                                 : test.method == "POST" ? client.Post(test.path, "{}", "application/json")
                                                         : client.Delete(test.path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, test.status);
        if (!test.error.empty()) {
            EXPECT_EQ(errorOf(answer), test.error);
        }
    }
    EXPECT_EQ(client.Get(h1)->body, "0123456789");  // the refused delete removed nothing
    // HEAD does not look at the layer's type, so it can show that the refused PUT on this handle
    // left nothing behind.
    EXPECT_EQ(client.Head(BLOBS + "vol/data/h2")->status, 404);
    // A handle taken in one layer is free in another.
    ASSERT_EQ(client.Put(BLOBS + "idx/data/h1", "other", "application/octet-stream")->status, 200);
    // Layer and handle together identify a blob: h1 now exists in ver and in idx with different
    // contents, and neither write touches the other.
    EXPECT_EQ(client.Get(BLOBS + "idx/data/h1")->body, "other");
    EXPECT_EQ(client.Get(h1)->body, "0123456789");

    ASSERT_EQ(client.Put(BLOBS + "idx/data/h3", "abc", "application/octet-stream")->status, 200);
    EXPECT_EQ(client.Delete(BLOBS + "idx/data/h3")->status, 202);
    EXPECT_EQ(client.Head(BLOBS + "idx/data/h3")->status, 404);
}

TEST(BlobApiServletTest, RangesOfABlob) {
    BlobService service;
    auto client = service.client();
    const auto h1 = BLOBS + "ver/data/h1";
    ASSERT_EQ(client.Put(h1, "0123456789", "application/octet-stream")->status, 200);
    struct Case {
        std::string range;
        int status;
        std::string body;  // for 206
        std::string contentRange;
    };
    // The blob has 10 bytes, so its last position is 9. An end beyond it is cut (5-30 becomes
    // 5-9), while a start at 10 or later cannot be met and gives 416 with the total length. Suffix
    // ranges, several ranges, reversed bounds and other units are refused with 400.
    const std::vector<Case> cases = {
        {"bytes=2-5", 206, "2345", "bytes 2-5/10"},
        {"bytes=7-", 206, "789", "bytes 7-9/10"},
        {"bytes=5-30", 206, "56789", "bytes 5-9/10"},
        {"bytes=9-9", 206, "9", "bytes 9-9/10"},
        {"bytes=10-", 416, "", "bytes */10"},
        {"bytes=20-30", 416, "", "bytes */10"},
        {"bytes=-3", 400, "", ""},
        {"bytes=0-1,4-5", 400, "", ""},
        {"bytes=5-3", 400, "", ""},
        {"items=0-1", 400, "", ""},
        {"bytes=x-", 400, "", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.range);
        const auto answer = client.Get(h1, {{"Range", test.range}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, test.status);
        // A missing header reads as an empty string, so the 400 cases also check that no
        // Content-Range is sent.
        EXPECT_EQ(answer->get_header_value("Content-Range"), test.contentRange);
        if (test.status == 206) {
            EXPECT_EQ(answer->body, test.body);
            // The length must be that of the slice, not of the whole blob: 4 for bytes 2-5.
            EXPECT_EQ(answer->get_header_value("Content-Length"), std::to_string(test.body.size()));
        } else {
            EXPECT_FALSE(errorOf(answer).empty());
        }
    }

    // The status answer of an upload is cut too.
    const auto started = client.Post(BLOBS + "ver/data/m1/multiparts", "{}", "application/json");
    const auto status = client.Get(BLOBS + "ver/data/m1/multiparts/" + tokenOf(started), {{"Range", "bytes=0-9"}});
    EXPECT_EQ(status->status, 206);
    // Positions 0 to 9 are ten characters, which is exactly the text up to and including the
    // colon.
    EXPECT_EQ(status->body, R"({"status":)");
}

// Bytes of an encoded layer go in and out as stored: not decoded when received, not encoded again when sent.
TEST(BlobApiServletTest, EncodedBlobsTravelAsStored) {
    BlobService service;
    auto client = service.client();
    // Otherwise the client would unpack the gzip answer itself, and the comparison with the stored
    // bytes would fail.
    client.set_decompress(false);
    // The long run of one letter makes the packed form much shorter than the text, so the two
    // cannot be confused, and gives a compressing server something worth compressing.
    const std::string document = R"({"a":")" + std::string(200, 'x') + R"("})";
    const auto compressed = gzipped(document);
    const auto put = client.Put(BLOBS + "gz/data/doc", {{"Content-Encoding", "gzip"}}, compressed, "application/json");
    ASSERT_EQ(put->status, 200);
    const auto get = client.Get(BLOBS + "gz/data/doc", {{"Accept-Encoding", "gzip, deflate"}});
    EXPECT_EQ(get->status, 200);
    EXPECT_EQ(get->body, compressed);
    EXPECT_EQ(get->get_header_value("Content-Encoding"), "gzip");
    // Compared as a prefix, so a parameter such as a charset may follow the type.
    EXPECT_EQ(get->get_header_value("Content-Type").rfind("application/json", 0), 0u);

    // An uncompressed JSON blob is not compressed on the way out either.
    ASSERT_EQ(client.Put(BLOBS + "ver/data/plain", document, "application/json")->status, 200);
    // The client offers gzip, so a plain body with no Content-Encoding shows that the server did
    // not take up the offer.
    const auto plain = client.Get(BLOBS + "ver/data/plain", {{"Accept-Encoding", "gzip"}});
    EXPECT_EQ(plain->body, document);
    EXPECT_FALSE(plain->has_header("Content-Encoding"));
}

TEST(BlobApiServletTest, MultipartStateTable) {
    BlobService service;
    auto client = service.client();
    const auto start = [&](const std::string& handle, const std::string& layer = "ver") {
        return client.Post(BLOBS + layer + "/data/" + handle + "/multiparts",
                           R"({"contentType":"text/plain","contentEncoding":"gzip"})", "application/json");
    };
    const auto started = start("m1");
    ASSERT_EQ(started->status, 200);
    const auto token = tokenOf(started);
    // Has the length of a UUID in text form: 32 digits and 4 hyphens.
    EXPECT_EQ(token.size(), 36u);
    // The links are absolute, so the address of the running service is part of the expected text.
    const auto upload = service.url() + BLOBS + "ver/data/m1/multiparts/" + token;
    EXPECT_EQ(
        json(started),
        boost::json::parse(R"({"links":{"complete":{"href":")" + upload + R"(","method":"PUT"},"delete":{"href":")" +
                           upload + R"(","method":"DELETE"},"status":{"href":")" + upload +
                           R"(","method":"GET"},"uploadPart":{"href":")" + upload + R"(/parts","method":"POST"}}})"));
    // Comparing parsed JSON objects ignores the order of keys, so the order is checked on the raw
    // text; the expected start is 21 characters long.
    EXPECT_EQ(started->body.substr(0, 21), R"({"links":{"complete":)");  // keys in declaration order
    EXPECT_NE(tokenOf(start("m1")), token);                              // a second, independent upload

    const auto path = BLOBS + "ver/data/m1/multiparts/" + token;
    // An empty number leaves the query out altogether, and an empty address means the upload
    // started first.
    const auto part = [&](const std::string& number, const std::string& body, const std::string& at = "") {
        const auto target = (at.empty() ? path : at) + "/parts" + (number.empty() ? "" : "?partNumber=" + number);
        return client.Post(target, body, "application/octet-stream");
    };
    const auto status = [&](const std::string& at) { return json(client.Get(at)).at("status").as_string(); };
    EXPECT_EQ(status(path), "pending");

    struct PartCase {
        std::string number;
        int status;
        std::string error;
    };
    // 0 and negative numbers are taken, as the wire has always allowed; they come first in the blob.
    const std::vector<PartCase> partCases = {
        {"", 404, "None.get"},
        {"abc", 400, "For input string: \"abc\""},
        {"10001", 400, "requirement failed"},
        {"99999999999", 400, "For input string: \"99999999999\""},
        {"3", 200, ""},
        {"1", 200, ""},
        {"2", 200, ""},
        {"0", 200, ""},
        {"-3", 200, ""},
        {"10000", 200, ""},
        {"%2B4", 200, ""},
    };
    for (const auto& test : partCases) {
        SCOPED_TRACE("partNumber " + test.number);
        // Each stored part is one character, so the finished blob spells out the order of its
        // parts. The three numbers that are longer than one character get a stand-alone letter or
        // sign.
        const auto answer = part(test.number, test.number == "10000"  ? "Z"
                                              : test.number == "%2B4" ? "d"
                                              : test.number == "-3"   ? "-"
                                                                      : test.number);
        EXPECT_EQ(answer->status, test.status);
        if (test.status == 200) {
            EXPECT_EQ(answer->get_header_value("etag"), "\"42\"");
            EXPECT_EQ(answer->body, "");
        } else {
            EXPECT_EQ(errorOf(answer), test.error);
        }
    }
    // The completion body is read (an empty or non-object body is refused); the parts it lists must be stored.
    EXPECT_EQ(client.Put(path, "", "application/json")->status, 400);
    EXPECT_EQ(client.Put(path, "[1]", "application/json")->status, 400);
    EXPECT_EQ(client.Put(path, R"({"parts":"x"})", "application/json")->status, 400);
    // The refused completions have not changed the state; a completion that fails to parse must
    // leave the upload usable.
    EXPECT_EQ(status(path), "pending");
    // Completed under another data handle than the start's: the blob goes where the completion says.
    const auto otherHandle = BLOBS + "ver/data/elsewhere/multiparts/" + token;
    EXPECT_EQ(client.Put(otherHandle, R"({"parts":[{"etag":"\"42\"","number":3}]})", "application/json")->status, 204);
    // The completion listed only part 3, yet all stored parts are joined by ascending number: -3,
    // 0, 1, 2, 3, 4 and 10000 give "-", "0", "1", "2", "3", "d" and "Z".
    EXPECT_EQ(client.Get(BLOBS + "ver/data/elsewhere")->body, "-0123dZ");
    EXPECT_EQ(client.Head(BLOBS + "ver/data/m1")->status, 404);

    // completed
    EXPECT_EQ(status(path), "completed");
    // Number 5 is in range, so this refusal comes from the upload's state.
    EXPECT_EQ(errorOf(part("5", "x")), "requirement failed");
    EXPECT_EQ(part("abc", "x")->status, 400);
    // Completing again is answered as a success, so a client that lost the first answer can repeat
    // the request. Cancelling is not possible any more, because the blob is already stored.
    EXPECT_EQ(client.Put(path, "{}", "application/json")->status, 204);
    const auto cancelCompleted = client.Delete(path);
    EXPECT_EQ(cancelCompleted->status, 400);
    EXPECT_EQ(errorOf(cancelCompleted), "Cannot cancel completed upload");

    // cancelled
    const auto second = BLOBS + "ver/data/m2/multiparts/" + tokenOf(start("m2"));
    ASSERT_EQ(part("1", "a", second)->status, 200);
    EXPECT_EQ(client.Delete(second)->status, 204);
    EXPECT_EQ(status(second), "cancelled");
    // Cancelling twice is a success too, unlike cancelling after a completion.
    EXPECT_EQ(client.Delete(second)->status, 204);
    // The error text is literally "null" here and for unknown tokens below, where status and
    // cancel name the token instead.
    EXPECT_EQ(errorOf(part("1", "a", second)), "null");
    EXPECT_EQ(part("1", "a", second)->status, 404);
    const auto completeCancelled = client.Put(second, "{}", "application/json");
    EXPECT_EQ(completeCancelled->status, 404);
    EXPECT_EQ(errorOf(completeCancelled), "null");
    // The part sent before the cancellation has not become a blob.
    EXPECT_EQ(client.Head(BLOBS + "ver/data/m2")->status, 404);

    // absent: never issued, or issued under another catalog or layer
    for (const auto& absent : {BLOBS + "ver/data/m1/multiparts/unknown", BLOBS + "idx/data/m1/multiparts/" + token,
                               "/blobstore/v1/catalogs/cat9/layers/ver/data/m1/multiparts/" + token}) {
        SCOPED_TRACE(absent);
        const auto tokenText = absent.substr(absent.rfind('/') + 1);
        // A token counts only together with the catalog and layer it was issued for, so the first
        // upload's token is unknown under idx and under cat9. The handle is not part of that
        // check, as the completion under "elsewhere" shows.
        const auto statusAnswer = client.Get(absent);
        EXPECT_EQ(statusAnswer->status, 404);
        EXPECT_EQ(errorOf(statusAnswer), "Multipart token " + tokenText + " does not exist");
        EXPECT_EQ(errorOf(client.Delete(absent)), "Multipart token " + tokenText + " does not exist");
        EXPECT_EQ(errorOf(part("1", "a", absent)), "null");
        EXPECT_EQ(part("1", "a", absent)->status, 404);
    }
    EXPECT_EQ(errorOf(client.Put(BLOBS + "ver/data/m1/multiparts/unknown", "{}", "application/json")), "null");
    // Completion looks up the catalog before the token, so here the missing catalog is reported,
    // whereas status and cancel on the same path report the token.
    EXPECT_EQ(errorOf(client.Put("/blobstore/v1/catalogs/cat9/layers/ver/data/m1/multiparts/" + token, "{}",
                                 "application/json")),
              "cat9 does not exist");

    // A start on a handle that holds a blob is a conflict and registers nothing.
    ASSERT_EQ(client.Put(BLOBS + "ver/data/full", "1234", "application/octet-stream")->status, 200);
    const auto refused = start("full");
    EXPECT_EQ(refused->status, 409);
    // The conflict is found at the start already, before a client has sent parts for a handle that
    // is taken.
    EXPECT_EQ(json(refused), boost::json::parse(R"({"existingObject":{"contentLength":4}})"));
    EXPECT_EQ(client.Post(BLOBS + "ver/data/m3/multiparts", "", "application/json")->status, 400);

    // A completion without parts stores an empty blob.
    const auto empty = BLOBS + "idx/data/m4/multiparts/" + tokenOf(start("m4", "idx"));
    // No part was sent and none is listed, so there is nothing to miss; the result is a blob of
    // length 0, not an absent one.
    EXPECT_EQ(client.Put(empty, "{}", "application/json")->status, 204);
    const auto emptyBlob = client.Get(BLOBS + "idx/data/m4");
    EXPECT_EQ(emptyBlob->status, 200);
    EXPECT_EQ(emptyBlob->body, "");
}

// A completion that lists a part the upload does not hold (refused, or never sent) is refused and stores nothing:
// the handle still takes the real bytes, and the upload can be completed once the part is there.
TEST(BlobApiServletTest, CompletionListingAPartNotStoredStoresNothing) {
    BlobService service({BlobApiServlet::api()},
                        [](dataservice::server::LocalDataServiceConfig& config) { config.maxUploadBytes = 8; });
    auto client = service.client();
    const auto path = BLOBS + "ver/data/h1/multiparts/" +
                      tokenOf(client.Post(BLOBS + "ver/data/h1/multiparts", "{}", "application/json"));
    const auto token = path.substr(path.rfind('/') + 1);
    ASSERT_EQ(client.Post(path + "/parts?partNumber=1", "abc", "application/octet-stream")->status, 200);
    // Refused parts: beyond the upload's limit, and a number out of range.
    ASSERT_EQ(client.Post(path + "/parts?partNumber=2", "0123456789", "application/octet-stream")->status, 413);
    ASSERT_EQ(client.Post(path + "/parts?partNumber=10001", "d", "application/octet-stream")->status, 400);

    struct Case {
        std::string parts;
        std::string missing;
    };
    // The message lists the missing numbers in the order of the request and each one once: from
    // 10001, 1, 2, 2 the stored part 1 drops out, and "10001, 2" remains.
    for (const auto& test : {Case{R"([{"number":1},{"number":2}])", "2"},
                             Case{R"([{"number":10001},{"number":1},{"number":2},{"number":2}])", "10001, 2"}}) {
        SCOPED_TRACE(test.parts);
        const auto refused = client.Put(path, R"({"parts":)" + test.parts + "}", "application/json");
        EXPECT_EQ(refused->status, 400);
        EXPECT_EQ(errorOf(refused), "The multipart upload " + token + " holds no part " + test.missing +
                                        " of those its completion lists");
        // Checked in each round, since the second refused completion must find the upload as the
        // first one left it.
        EXPECT_EQ(client.Head(BLOBS + "ver/data/h1")->status, 404);
        EXPECT_EQ(json(client.Get(path)).at("status"), "pending");
    }
    // The bytes of the refused part do not count towards the limit: 3 stored and 2 new make 5 of
    // 8.
    ASSERT_EQ(client.Post(path + "/parts?partNumber=2", "de", "application/octet-stream")->status, 200);
    EXPECT_EQ(client.Put(path, R"({"parts":[{"number":1},{"number":2}]})", "application/json")->status, 204);
    EXPECT_EQ(client.Get(BLOBS + "ver/data/h1")->body, "abcde");

    // Refused before anything is stored: the real bytes then go in under the handle.
    const auto other = BLOBS + "ver/data/h2/multiparts/" +
                       tokenOf(client.Post(BLOBS + "ver/data/h2/multiparts", "{}", "application/json"));
    EXPECT_EQ(client.Put(other, R"({"parts":[{"number":1}]})", "application/json")->status, 400);
    // Had the refused completion stored even an empty blob, this PUT would be a 409 and the handle
    // would be lost to the real data.
    EXPECT_EQ(client.Put(BLOBS + "ver/data/h2", "real", "application/octet-stream")->status, 200);
    EXPECT_EQ(client.Get(BLOBS + "ver/data/h2")->body, "real");
}

// A completion onto a handle that meanwhile holds a blob is a conflict: nothing is lost, the upload stays pending
// with its parts and can still be completed elsewhere or cancelled.
TEST(BlobApiServletTest, CompletionOntoAStoredBlobIsAConflict) {
    BlobService service;
    auto client = service.client();
    const auto path = BLOBS + "ver/data/h1/multiparts/" +
                      tokenOf(client.Post(BLOBS + "ver/data/h1/multiparts", "{}", "application/json"));
    ASSERT_EQ(client.Post(path + "/parts?partNumber=1", "parts", "application/octet-stream")->status, 200);
    // The start found the handle free; this plain PUT takes it while the upload is pending, so the
    // conflict can only show at completion.
    ASSERT_EQ(client.Put(BLOBS + "ver/data/h1", "xyz", "application/octet-stream")->status, 200);

    const auto completed = client.Put(path, "{}", "application/json");
    EXPECT_EQ(completed->status, 409);
    EXPECT_EQ(json(completed), boost::json::parse(R"({"existingObject":{"contentLength":3}})"));
    EXPECT_EQ(client.Get(BLOBS + "ver/data/h1")->body, "xyz");
    EXPECT_EQ(json(client.Get(path)).at("status"), "pending");

    // A further part is still taken after the conflict, so the upload is not frozen by the failed
    // attempt.
    ASSERT_EQ(client.Post(path + "/parts?partNumber=2", " kept", "application/octet-stream")->status, 200);
    EXPECT_EQ(
        client.Put(BLOBS + "ver/data/h2/multiparts/" + path.substr(path.rfind('/') + 1), "{}", "application/json")
            ->status,
        204);
    // The part from before the conflict and the one after it are both there, under a handle that
    // the upload was not started with.
    EXPECT_EQ(client.Get(BLOBS + "ver/data/h2")->body, "parts kept");
}

// The configured limit of an uploaded blob is answered 413 before the bytes are held: for a blob, and for the parts
// of one upload together.
TEST(BlobApiServletTest, UploadLimit) {
    BlobService service({BlobApiServlet::api()},
                        [](dataservice::server::LocalDataServiceConfig& config) { config.maxUploadBytes = 16; });
    auto client = service.client();
    // One byte more than the limit; the PUT of exactly 16 bytes below is accepted, so the limit
    // itself is included.
    const auto tooLarge = client.Put(BLOBS + "ver/data/big", std::string(17, 'x'), "application/octet-stream");
    EXPECT_EQ(tooLarge->status, 413);
    EXPECT_EQ(errorOf(tooLarge), "The request body is larger than 16 bytes");
    // Chunked, in the same words.
    const auto chunked = client.Put(
        BLOBS + "ver/data/big",
        [](std::size_t offset, httplib::DataSink& sink) {
            // The first call, at offset 0, writes all 17 bytes; the next call comes with offset 17
            // and ends the body. No length is announced this way, so the server has to count while
            // it reads.
            if (offset > 0) {
                sink.done();
                return true;
            }
            // The temporary string lives until the end of the full expression, so its data is
            // valid for the whole write.
            return sink.write(std::string(17, 'x').data(), 17);
        },
        "application/octet-stream");
    EXPECT_EQ(chunked->status, 413);
    EXPECT_EQ(errorOf(chunked), "The request body is larger than 16 bytes");
    EXPECT_EQ(client.Head(BLOBS + "ver/data/big")->status, 404);
    EXPECT_EQ(client.Put(BLOBS + "ver/data/fits", std::string(16, 'x'), "application/octet-stream")->status, 200);

    const auto path = BLOBS + "ver/data/m/multiparts/" +
                      tokenOf(client.Post(BLOBS + "ver/data/m/multiparts", "{}", "application/json"));
    EXPECT_EQ(client.Post(path + "/parts?partNumber=1", std::string(10, 'a'), "application/octet-stream")->status, 200);
    // The parts are added up: 10 stored and 10 new make 20, over the limit of 16, though each part
    // alone would fit.
    EXPECT_EQ(client.Post(path + "/parts?partNumber=2", std::string(10, 'b'), "application/octet-stream")->status, 413);
    EXPECT_EQ(client.Post(path + "/parts?partNumber=3", std::string(17, 'c'), "application/octet-stream")->status, 413);
    // Part 2 is sent again with 6 bytes and fills the limit exactly, which works only because the
    // refused 10 and 17 bytes were not counted.
    EXPECT_EQ(client.Post(path + "/parts?partNumber=2", std::string(6, 'b'), "application/octet-stream")->status, 200);
    EXPECT_EQ(client.Put(path, "{}", "application/json")->status, 204);
    EXPECT_EQ(client.Get(BLOBS + "ver/data/m")->body, std::string(10, 'a') + std::string(6, 'b'));
}

// Of a completion and a cancellation of one upload that run at once, exactly one takes effect.
TEST(BlobApiServletTest, CompleteAndCancelNeverBothTakeEffect) {
    BlobService service;
    int completedRounds = 0;
    // Which request wins depends on timing, so the race is repeated, with a new handle and upload
    // per round to keep the rounds independent.
    for (int round = 0; round < 30; ++round) {
        auto client = service.client();
        const auto handle = "r" + std::to_string(round);
        const auto path = BLOBS + "ver/data/" + handle + "/multiparts/" +
                          tokenOf(client.Post(BLOBS + "ver/data/" + handle + "/multiparts", "{}", "application/json"));
        ASSERT_EQ(client.Post(path + "/parts?partNumber=1", "data", "application/octet-stream")->status, 200);
        // Holds both threads back until both may run, so that the two requests overlap as closely
        // as possible.
        std::atomic<bool> go{false};
        // Plain integers are enough: each is written by one thread and read only after that thread
        // has been joined.
        int completeStatus = 0;
        int cancelStatus = 0;
        std::thread completer([&] {
            // Each thread has a client of its own, built before the wait so that this work does
            // not delay one side of the race.
            auto own = service.client();
            while (!go) std::this_thread::yield();
            completeStatus = own.Put(path, "{}", "application/json")->status;
        });
        std::thread canceller([&] {
            auto own = service.client();
            while (!go) std::this_thread::yield();
            cancelStatus = own.Delete(path)->status;
        });
        go = true;
        completer.join();
        canceller.join();
        // The upload's final state tells who won, and both answers and the blob must agree with
        // it. If completion came first, the cancellation gets 400 and the blob exists; if
        // cancellation came first, the completion gets 404 and there is no blob.
        const auto state = std::string(json(client.Get(path)).at("status").as_string());
        const bool stored = client.Head(BLOBS + "ver/data/" + handle)->status == 200;
        if (state == "completed") {
            ++completedRounds;
            EXPECT_EQ(completeStatus, 204);
            EXPECT_EQ(cancelStatus, 400);
            EXPECT_TRUE(stored);
        } else {
            EXPECT_EQ(state, "cancelled");
            EXPECT_EQ(cancelStatus, 204);
            EXPECT_EQ(completeStatus, 404);
            EXPECT_FALSE(stored);
        }
    }
    // Only recorded in the test report: the split between the two outcomes is a matter of
    // scheduling, so no number can be required.
    RecordProperty("completedRounds", completedRounds);
}

// Finished uploads are forgotten after the retention time: their tokens then name no upload. Pending ones stay.
TEST(BlobApiServletTest, FinishedUploadsExpire) {
    // Time moves only through advance(), so the borders of the retention time can be hit exactly.
    auto clock = std::make_shared<base::runtime::ManualClock>();
    std::shared_ptr<BlobApiImpl> impl;
    const dataservice::server::LocalApi api{"/blobstore/v1", [&](const dataservice::server::ApiScope& scope) {
                                                // Keeps a second reference to the mounted
                                                // implementation, through which the test can count
                                                // uploads without a request. It is filled when the
                                                // service mounts the API, so impl must not be used
                                                // before the service exists.
                                                impl = std::make_shared<BlobApiImpl>(
                                                    scope.catalogs,
                                                    BlobApiImpl::Settings{1000, std::chrono::minutes(10), clock});
                                                return std::make_shared<BlobApiServlet>(scope.hostPolicy, impl, 1000);
                                            }};
    BlobService service({api});
    auto client = service.client();
    const auto start = [&](const std::string& handle) {
        return BLOBS + "ver/data/" + handle + "/multiparts/" +
               tokenOf(client.Post(BLOBS + "ver/data/" + handle + "/multiparts", "{}", "application/json"));
    };
    const auto completed = start("a");
    const auto cancelled = start("b");
    const auto pending = start("c");
    ASSERT_EQ(client.Post(completed + "/parts?partNumber=1", "x", "application/octet-stream")->status, 200);
    ASSERT_EQ(client.Put(completed, "{}", "application/json")->status, 204);
    // Spaces the two finished uploads five minutes apart, so that they expire at different times:
    // the completed one at minute 10, the cancelled one at minute 15.
    clock->advance(std::chrono::minutes(5));
    ASSERT_EQ(client.Delete(cancelled)->status, 204);
    // Finished uploads still count while they are retained, so all three are there.
    EXPECT_EQ(impl->uploadCount(), 3u);

    clock->advance(std::chrono::minutes(5));
    // Exactly ten minutes after the completion the token is already unknown; the cancelled upload
    // is five minutes old and still answers.
    EXPECT_EQ(client.Get(completed)->status, 404);
    EXPECT_EQ(json(client.Get(cancelled)).at("status"), "cancelled");
    EXPECT_EQ(impl->uploadCount(), 2u);
    clock->advance(std::chrono::minutes(5));
    const auto expired = client.Get(cancelled);
    EXPECT_EQ(expired->status, 404);
    EXPECT_EQ(errorOf(expired), "Multipart token " + cancelled.substr(cancelled.rfind('/') + 1) + " does not exist");
    EXPECT_EQ(json(client.Get(pending)).at("status"), "pending");
    EXPECT_EQ(impl->uploadCount(), 1u);
    // Only the record of the upload is dropped; the blob it produced stays readable.
    EXPECT_EQ(client.Get(BLOBS + "ver/data/a")->body, "x");
}

// A pending upload that no request uses for the upload expiry is cancelled and forgotten, its parts freed; an upload
// in use stays.
TEST(BlobApiServletTest, AbandonedUploadsExpire) {
    auto clock = std::make_shared<base::runtime::ManualClock>();
    std::shared_ptr<BlobApiImpl> impl;
    const dataservice::server::LocalApi api{
        "/blobstore/v1", [&](const dataservice::server::ApiScope& scope) {
            // The fourth setting is the time a pending upload may go unused, one hour here; the
            // ten minutes remain the retention of finished ones.
            impl = std::make_shared<BlobApiImpl>(
                scope.catalogs, BlobApiImpl::Settings{1000, std::chrono::minutes(10), clock, std::chrono::hours(1)});
            return std::make_shared<BlobApiServlet>(scope.hostPolicy, impl, 1000);
        }};
    BlobService service({api});
    auto client = service.client();
    const auto start = [&](const std::string& handle) {
        return BLOBS + "ver/data/" + handle + "/multiparts/" +
               tokenOf(client.Post(BLOBS + "ver/data/" + handle + "/multiparts", "{}", "application/json"));
    };
    const auto abandoned = start("a");
    const auto used = start("b");
    ASSERT_EQ(client.Post(abandoned + "/parts?partNumber=1", "x", "application/octet-stream")->status, 200);
    ASSERT_EQ(client.Post(used + "/parts?partNumber=1", "y", "application/octet-stream")->status, 200);

    clock->advance(std::chrono::minutes(40));
    // Asking for the status counts as use: it restarts the hour for this upload at minute 40,
    // while the other one stays untouched since minute 0.
    EXPECT_EQ(json(client.Get(used)).at("status"), "pending");
    // Stops one millisecond short of the hour for the abandoned upload, so both must still be
    // counted.
    clock->advance(std::chrono::minutes(20) - std::chrono::milliseconds(1));
    EXPECT_EQ(impl->uploadCount(), 2u);
    clock->advance(std::chrono::minutes(10));
    // At just under minute 70 the abandoned upload has been idle for more than an hour, the used
    // one for just under 30 minutes. No request was sent since the last count, so expiry does not
    // depend on traffic.
    EXPECT_EQ(impl->uploadCount(), 1u);
    EXPECT_EQ(client.Get(abandoned)->status, 404);
    // A late part does not bring the upload back to life, and neither does a late completion.
    EXPECT_EQ(client.Post(abandoned + "/parts?partNumber=2", "z", "application/octet-stream")->status, 404);
    EXPECT_EQ(client.Put(abandoned, "{}", "application/json")->status, 404);
    EXPECT_EQ(client.Put(used, "{}", "application/json")->status, 204);
    EXPECT_EQ(client.Get(BLOBS + "ver/data/b")->body, "y");
    // The one part that had been stored went with the upload and never became a blob.
    EXPECT_EQ(client.Head(BLOBS + "ver/data/a")->status, 404);
}

}  // namespace

}  // namespace blob_api_servlet_test
