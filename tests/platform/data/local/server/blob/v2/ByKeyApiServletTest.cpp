/*
 * Tests the by-key blob routes over HTTP against a local service with one catalog, whose database
 * the tests also open to count rows. Small helpers send one request each and return the answer,
 * and multipart tests chain them: start gives a token, parts are posted under it, then it is
 * completed or cancelled. What clients see is checked against the tables, so that replaced,
 * cancelled or refused bodies are shown to leave no rows behind. Raw connections are used where a
 * client library would alter the request or could not send it.
 */
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/http/HttpClient.h"
#include "base/http/InProcess.h"
#include "platform/data/local/LocalDbTestSupport.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiServlet.h"
#include "platform/data/local/server/ServerTestSupport.h"
#include "platform/data/local/server/StreamedBodies.h"
#include "support/RawHttp.h"

namespace {

using namespace ostrel::platform::data::local;
using dataservice::server::blob::v2::ByKeyApiServlet;
using localdb_test::addLayer;
using localdb_test::count;
using localdb_test::exec;

// Routes of the objectstore layer "o", which most tests use; requests to another layer or catalog
// spell out their path.
constexpr const char* base = "/blobstore/v2/catalogs/cat/layers/o";

struct ByKeyApiServletTest : ::testing::Test {
    void SetUp() override {
        // Layer "o" takes the objects and "e" stays empty, for the empty listing and for tokens
        // used under the wrong layer. The other four have one type each that these routes must
        // refuse.
        database = service.openCatalog("cat");
        addLayer(*database, "o", "objectstore");
        addLayer(*database, "e", "objectstore");
        addLayer(*database, "v", "versioned");
        addLayer(*database, "x", "volatile");
        addLayer(*database, "s", "stream");
        addLayer(*database, "i", "index");
    }
    // Runs before the fixture's members are destroyed, so the database is closed while the service
    // is still there.
    void TearDown() override { database->close(); }

    // A client that hands bodies over as they came (object bytes are never decoded).
    httplib::Client http() {
        // Each helper call gets a client of its own, so the threads of the race test can use the
        // helpers at the same time without sharing a connection.
        auto client = service.client();
        client.set_decompress(false);
        return client;
    }
    httplib::Result put(const std::string& key, const std::string& body, const std::string& contentType = "text/plain",
                        const httplib::Headers& headers = {}, const std::string& layer = "o") {
        auto client = http();
        return client.Put("/blobstore/v2/catalogs/cat/layers/" + layer + "/keys/" + key, headers, body,
                          contentType.c_str());
    }
    httplib::Result get(const std::string& path, const httplib::Headers& headers = {}) {
        auto client = http();
        return client.Get(path, headers);
    }
    // Opens an upload and returns its token. The checks here do not stop the test, because a fatal
    // assertion cannot be used in a function that returns a value; an answer that is not JSON then
    // throws in the parser.
    std::string start(const std::string& key, const std::string& body = R"({"contentType":"text/plain"})") {
        auto client = http();
        auto answer = client.Post(std::string(base) + "/keys/" + key, body, "application/json");
        EXPECT_EQ(answer->status, 200) << answer->body;
        return std::string(boost::json::parse(answer->body).at("multipartToken").as_string());
    }
    httplib::Result part(const std::string& token, const std::string& query, const std::string& body,
                         const httplib::Headers& headers = {}) {
        auto client = http();
        return client.Post(std::string(base) + "/keysMultipart/" + token + "/parts" + query, headers, body,
                           "application/octet-stream");
    }
    httplib::Result complete(const std::string& token, const std::string& body = "{}") {
        auto client = http();
        return client.Put(std::string(base) + "/keysMultipart/" + token, body, "application/json");
    }
    httplib::Result cancel(const std::string& token) {
        auto client = http();
        return client.Delete(std::string(base) + "/keysMultipart/" + token);
    }
    // Gives the state of the upload, or the HTTP status as text when the answer is not 200, so an
    // unknown token reads as "404".
    std::string status(const std::string& token) {
        auto answer = get(std::string(base) + "/keysMultipart/" + token);
        return answer->status == 200 ? std::string(boost::json::parse(answer->body).at("status").as_string())
                                     : std::to_string(answer->status);
    }
    static std::string error(const httplib::Result& answer) {
        const auto json = boost::json::parse(answer->body);
        return std::string(json.at("error").as_string());
    }

    servertest::LocalService service{{ByKeyApiServlet::api()}, {"cat"}};
    std::shared_ptr<dataservice::db::CatalogDatabase> database;
};

TEST_F(ByKeyApiServletTest, KeysRoundTripWithTheirContentHeaders) {
    struct Case {
        std::string path;  // as sent, after ".../keys/"
        std::string key;   // as listed
        std::string contentType;
        std::optional<std::string> encoding;
        std::string servedType;
    };
    // The served type loses its charset but keeps other parameters: "application/json;
    // charset=utf-8; v=2" comes back as "application/json; v=2". The second case is the empty key,
    // which is a valid key of its own, and "dir/" keeps its trailing slash.
    const std::vector<Case> cases{
        {"a/b/c.bin", "a/b/c.bin", "application/octet-stream", std::nullopt, "application/octet-stream"},
        {"", "", "text/plain", std::string("gzip"), "text/plain"},
        {"dir/", "dir/", "text/plain; charset=ISO-8859-1", std::nullopt, "text/plain"},
        // Empty pieces of a key travel encoded (the server base merges repeated "/" of a path).
        {"%2Flead%2F%2Fdouble", "/lead//double", "application/json; charset=utf-8; v=2", std::nullopt,
         "application/json; v=2"},
        {"sp%20ace%2Fx", "sp ace/x", "image/png", std::string("br"), "image/png"},
    };
    for (const auto& c : cases) {
        const std::string body = "bytes of [" + c.key + "]";
        httplib::Headers headers;
        if (c.encoding) headers.emplace("Content-Encoding", *c.encoding);
        EXPECT_EQ(put(c.path, body, c.contentType, headers)->status, 200) << c.path;
        const auto read = get(std::string(base) + "/keys/" + c.path);
        ASSERT_EQ(read->status, 200) << c.path;
        EXPECT_EQ(read->body, body);
        EXPECT_EQ(read->get_header_value("Content-Type"), c.servedType);
        EXPECT_EQ(read->get_header_value("Content-Length"), std::to_string(body.size()));
        // A missing header reads as an empty string, so its presence is checked apart from its
        // value.
        EXPECT_EQ(read->has_header("Content-Encoding"), c.encoding.has_value());
        EXPECT_EQ(read->get_header_value("Content-Encoding"), c.encoding.value_or(""));
        EXPECT_FALSE(read->has_header("Content-Range"));
        EXPECT_TRUE(std::regex_match(read->get_header_value("Last-Modified"),
                                     std::regex(R"((Mon|Tue|Wed|Thu|Fri|Sat|Sun), [1-9]\d? [A-Z][a-z]{2} \d{4} )"
                                                R"(\d\d:\d\d:\d\d GMT)")))
            << read->get_header_value("Last-Modified");

        auto client = http();
        // The Range header has no effect on a HEAD: the status stays 200 and the length is that of
        // the whole object, without a Content-Range.
        const auto head = client.Head(std::string(base) + "/keys/" + c.path, {{"Range", "bytes=0-1"}});
        ASSERT_EQ(head->status, 200);
        EXPECT_TRUE(head->body.empty());
        EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(body.size()));
        EXPECT_EQ(head->get_header_value("Content-Type"), c.servedType);
        EXPECT_EQ(head->get_header_value("Last-Modified"), read->get_header_value("Last-Modified"));
        EXPECT_FALSE(head->has_header("Content-Range"));
    }
    // Looks the keys up in the table as well: the empty key is stored as an empty string, and
    // "sp%20ace%2Fx" is stored decoded, with a real space and slash.
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_OBJECT WHERE LAYER = 'o' AND KEY = ''"), 1);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_OBJECT WHERE LAYER = 'o' AND KEY = 'sp ace/x'"), 1);
}

TEST_F(ByKeyApiServletTest, KeysArriveByteForByte) {
    // Slashes of a key sent as they are: stored, read and listed under that key, never a folded one.
    for (const std::string key : {"a//b", "//lead", "end//", "x///y//z"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(put(key, "bytes of " + key)->status, 200);
        const auto read = get(std::string(base) + "/keys/" + key);
        ASSERT_EQ(read->status, 200);
        EXPECT_EQ(read->body, "bytes of " + key);
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_OBJECT WHERE LAYER = 'o' AND KEY = '" + key + "'"),
                  1);
    }
    // "a//b" is stored but "a/b" is not, so a lookup that merged the slashes would wrongly find an
    // object here. The four rows of the next check rule out extra folded keys.
    EXPECT_EQ(get(std::string(base) + "/keys/a/b")->status, 404);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_OBJECT WHERE LAYER = 'o'"), 4);
    auto client = http();
    // The delete must keep the double slash too; otherwise it would answer 202 for a key that is
    // not there and leave the row in place.
    EXPECT_EQ(client.Delete(std::string(base) + "/keys/a//b")->status, 202);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_OBJECT WHERE LAYER = 'o' AND KEY = 'a//b'"), 0);
}

TEST_F(ByKeyApiServletTest, WritesReplaceAndDeletesRemove) {
    EXPECT_EQ(put("k", "first", "text/plain", {{"Content-Encoding", "gzip"}})->status, 200);
    // The second write has no Content-Encoding. The old "gzip" must go with the old bytes, or
    // clients would try to decode plain text.
    EXPECT_EQ(put("k", "second!", "application/json")->status, 200);
    const auto read = get(std::string(base) + "/keys/k");
    EXPECT_EQ(read->body, "second!");
    EXPECT_EQ(read->get_header_value("Content-Type"), "application/json");
    EXPECT_FALSE(read->has_header("Content-Encoding"));

    auto client = http();
    EXPECT_EQ(client.Delete(std::string(base) + "/keys/k")->status, 202);
    // Deleting a key that is already gone gives the same 202, so a client can repeat the request.
    EXPECT_EQ(client.Delete(std::string(base) + "/keys/k")->status, 202);
    const auto gone = get(std::string(base) + "/keys/k");
    EXPECT_EQ(gone->status, 404);
    EXPECT_EQ(error(gone), "Object [k] does not exist in layer [o]");
    EXPECT_EQ(client.Head(std::string(base) + "/keys/k")->status, 404);
    // Counts the stored bytes, not the keys: both the replaced body and the deleted one must have
    // left the part table.
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART WHERE LAYER = 'o'"), 0);

    // Without a Content-Type nothing is stored (the client adds one to any request with a body).
    httplib::Request request;
    request.method = "PUT";
    // The request is built by hand and has neither a body nor a Content-Type, and goes out through
    // send so that the client does not fill one in.
    request.path = std::string(base) + "/keys/untyped";
    const auto untyped = client.send(request);
    EXPECT_EQ(untyped->status, 400);
    EXPECT_NE(error(untyped).find("Content-Type"), std::string::npos);
    EXPECT_EQ(get(std::string(base) + "/keys/untyped")->status, 404);
}

TEST_F(ByKeyApiServletTest, RangedReadsAnswerTheClampedRange) {
    ASSERT_EQ(put("ten", "0123456789")->status, 200);
    struct Case {
        std::string range;
        int status;
        std::string body;
        std::string contentRange;
    };
    // The object has 10 bytes, at offsets 0 to 9. An end beyond it is cut back, so "bytes=8-199"
    // gives "89" as 8-9/10. A start at or beyond the size has nothing to give: "bytes=10-" is 416,
    // and its Content-Range carries the size alone.
    const std::vector<Case> cases{
        {"bytes=2-5", 206, "2345", "bytes 2-5/10"},       {"bytes=7-", 206, "789", "bytes 7-9/10"},
        {"bytes=0-9", 206, "0123456789", "bytes 0-9/10"}, {"bytes=8-199", 206, "89", "bytes 8-9/10"},
        {"bytes=9-9", 206, "9", "bytes 9-9/10"},          {"bytes=10-", 416, "", "bytes */10"},
        {"bytes=12-20", 416, "", "bytes */10"},
    };
    for (const auto& c : cases) {
        const auto answer = get(std::string(base) + "/keys/ten", {{"Range", c.range}});
        ASSERT_EQ(answer->status, c.status) << c.range;
        EXPECT_EQ(answer->get_header_value("Content-Range"), c.contentRange) << c.range;
        if (c.status == 206) {
            EXPECT_EQ(answer->body, c.body) << c.range;
            EXPECT_EQ(answer->get_header_value("Content-Length"), std::to_string(c.body.size())) << c.range;
        } else {
            EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
            EXPECT_NE(error(answer).find("Range not satisfiable"), std::string::npos);
        }
    }
    // Ranges of other forms are bad input.
    for (const std::string range : {"bytes=-3", "bytes=0-1,4-5"}) {
        const auto answer = get(std::string(base) + "/keys/ten", {{"Range", range}});
        EXPECT_EQ(answer->status, 400) << range;
        // A suffix range and a list of ranges are answered with 400 and not ignored, so a client
        // does not get the whole object where it asked for a piece.
        EXPECT_EQ(error(answer), "Invalid byte range header value: " + range);
        EXPECT_FALSE(answer->has_header("Last-Modified"));
    }
    // A backward or foreign range is bad input too, with the parser's reason.
    const std::pair<std::string, std::string> refused[] = {
        {"bytes=5-2", "requirement failed: Range end must be >= start"},
        {"items=0-1", "Invalid byte range header value: items=0-1"}};
    // Both are 400, but the message tells them apart: "bytes=5-2" has the right form and fails on
    // its order, while "items=0-1" fails on its unit.
    for (const auto& [range, message] : refused) {
        const auto answer = get(std::string(base) + "/keys/ten", {{"Range", range}});
        EXPECT_EQ(answer->status, 400) << range;
        EXPECT_EQ(error(answer), message);
        EXPECT_FALSE(answer->has_header("Last-Modified"));
    }
    EXPECT_EQ(get(std::string(base) + "/keys/none", {{"Range", "bytes=0-1"}})->status, 404);

    // An empty object has no byte to serve.
    ASSERT_EQ(put("empty", "")->status, 200);
    EXPECT_EQ(get(std::string(base) + "/keys/empty")->body, "");
    // Offset 0 is already at the end of an empty object, so even "bytes=0-" is 416, while the read
    // without a range gives 200 with no bytes.
    const auto none = get(std::string(base) + "/keys/empty", {{"Range", "bytes=0-"}});
    EXPECT_EQ(none->status, 416);
    EXPECT_EQ(none->get_header_value("Content-Range"), "bytes */0");
}

// The object is looked for before the range is judged. On an existing key "bytes=5-2" is a 400, as
// the test of ranged reads shows; on a missing key the same header gives 404. Each range is sent
// both over a socket and through the in-process route, which must agree.
TEST_F(ByKeyApiServletTest, AnyRangeOnAKeyWithoutAnObjectIsNotFound) {
    const int port = service.service().port();
    const std::string own = "127.0.0.1:" + std::to_string(port);
    const std::string url = "http://" + own + base + "/keys/none";
    service.service().serveInProcess();
    // Makes sure that the URL leads to the service inside this process; without this the second
    // half of the loop could pass over the network and prove nothing about the in-process route.
    ASSERT_NE(base::http::inProcessServiceOf(url), nullptr);
    const base::http::HttpClient client;
    for (const std::string range : {"bytes=5-2", "bytes=-3", "bytes=0-1,4-5", "BYTES=0-1", "items=0-1", "bytes=0-"}) {
        SCOPED_TRACE(range);
        // The request is written by hand so that malformed ranges such as "BYTES=0-1" reach the
        // server exactly as given.
        const auto wire =
            qev::test::rawExchange(port, "GET " + std::string(base) + "/keys/none HTTP/1.1\r\nHost: " + own +
                                             "\r\nRange: " + range + "\r\nConnection: close\r\n\r\n");
        EXPECT_TRUE(wire.starts_with("HTTP/1.1 404 ")) << wire;
        EXPECT_NE(wire.find("Object [none] does not exist in layer [o]"), std::string::npos) << wire;
        base::http::Request request;
        request.url = url;
        request.headers.add("Range", range);
        const auto local = client.execute(request);
        EXPECT_EQ(local.status, 404) << local.body;
        EXPECT_NE(local.body.find("Object [none] does not exist in layer [o]"), std::string::npos) << local.body;
    }
}

// A request line may carry a full URL instead of a path. It is served when its authority names
// this service, by address or as localhost, and refused with 400 otherwise.
TEST_F(ByKeyApiServletTest, AnAbsoluteTargetOfTheServiceIsAnswered) {
    ASSERT_EQ(put("ten", "0123456789")->status, 200);
    const int port = service.service().port();
    const std::string own = "127.0.0.1:" + std::to_string(port);
    // The Host header stays that of the service in every request; the authority in the request
    // line is what varies, so it alone decides between an answer and a refusal.
    const auto request = [&](const std::string& authority, const std::string& range) {
        return qev::test::rawExchange(port, "GET http://" + authority + base + "/keys/ten HTTP/1.1\r\nHost: " + own +
                                                "\r\n" + range + "Connection: close\r\n\r\n");
    };
    const auto whole = request(own, "");
    EXPECT_TRUE(whole.starts_with("HTTP/1.1 200 ")) << whole;
    // The blank line ends the headers, so this checks that the body is exactly the ten bytes and
    // not merely ends with them.
    EXPECT_TRUE(whole.ends_with("\r\n\r\n0123456789")) << whole;
    const auto part = request("localhost:" + std::to_string(port), "Range: bytes=2-5\r\n");
    EXPECT_TRUE(part.starts_with("HTTP/1.1 206 ")) << part;
    EXPECT_TRUE(part.ends_with("\r\n\r\n2345")) << part;
    // A target of another server is not this service's to answer.
    for (const std::string& authority : std::vector<std::string>{"example.com:" + std::to_string(port),
                                                                 "127.0.0.1:" + std::to_string(port == 1 ? 2 : 1)}) {
        // The first authority has a foreign host with the right port, the second the right host
        // with a wrong port. The wrong port is 1, or 2 should the service itself listen on 1.
        const auto refused = request(authority, "");
        EXPECT_TRUE(refused.starts_with("HTTP/1.1 400 ")) << refused;
        EXPECT_EQ(refused.find("0123456789"), std::string::npos) << refused;
    }
}

TEST_F(ByKeyApiServletTest, CopiesTakeTheSourceWholeInOneWriteOrInParts) {
    // The sizes lie around the 10 MiB (10,485,760 bytes) that a copy writes at once: far below,
    // exactly at it, and one byte above, where the copy has to be split.
    for (const std::size_t size : {std::size_t{10}, std::size_t{10'485'760}, std::size_t{10'485'761}}) {
        std::string content(size, '\0');
        // The letter depends on the offset and also shifts with each block of 4096 bytes, so a
        // block that is lost, repeated or out of place changes the content.
        for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
        ASSERT_EQ(put("src", content, "application/x-src", {{"Content-Encoding", "gzip"}})->status, 200);
        auto client = http();
        // The request has a body, a type and an encoding of its own. With a source given, none of
        // them counts: the copy takes the bytes, the type and the encoding of the source.
        const auto copy = client.Put(std::string(base) + "/keys/copy/of/src?source=src",
                                     {{"Content-Encoding", "identity"}}, "ignored", "text/ignored");
        ASSERT_EQ(copy->status, 200) << size;
        const auto read = get(std::string(base) + "/keys/copy/of/src");
        EXPECT_EQ(read->body.size(), size);
        // Compared as a boolean so that a mismatch does not print megabytes; the check of the size
        // above tells the first thing worth knowing.
        EXPECT_TRUE(read->body == content) << size;
        EXPECT_EQ(read->get_header_value("Content-Type"), "application/x-src");
        EXPECT_EQ(read->get_header_value("Content-Encoding"), "gzip");
    }
    // The larger copy was stored in two parts of the store (10 MiB and 1 byte).
    EXPECT_EQ(count(*database,
                    "SELECT COUNT(*) FROM DURABLE_VOLUME_PART p JOIN METADATA_OBJECT m ON p.ID = m.BLOB_ID "
                    "WHERE m.LAYER = 'o' AND m.KEY = 'copy/of/src' AND p.PART_NUMBER > 0"),
              2);
    // A key copied onto itself keeps its bytes.
    auto client = http();
    // Source and target are the same row here. The old bytes may go only after they have been
    // copied, or the object would lose its content.
    EXPECT_EQ(client.Put(std::string(base) + "/keys/src?source=src", "", "text/plain")->status, 200);
    EXPECT_EQ(get(std::string(base) + "/keys/src")->body.size(), 10'485'761u);

    const auto missing = client.Put(std::string(base) + "/keys/nothing?source=absent", "x", "text/plain");
    // The error names the missing source and not the target, and the target is not created, not
    // even with the body that was sent.
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(error(missing), "Object [absent] does not exist in layer [o]");
    EXPECT_EQ(get(std::string(base) + "/keys/nothing")->status, 404);
}

TEST_F(ByKeyApiServletTest, ALargeCopyThatFailsMidwayLeavesNoParts) {
    // 20,971,522 bytes are two parts of 10 MiB and a rest of 2 bytes, so the copy has to write a
    // second part and meets the trigger set below.
    const std::string content(10'485'761 * 2, 'z');
    ASSERT_EQ(put("big", content)->status, 200);
    // The source has its own rows in the same layer, so the count after the failure is compared
    // with this one and not with zero.
    const auto before = count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART WHERE LAYER = 'o'");
    // The store refuses the second part of any upload: the copy fails after its first part was written.
    exec(*database,
         "CREATE TRIGGER refuse_second_part BEFORE INSERT ON DURABLE_VOLUME_PART WHEN NEW.PART_NUMBER = 2 "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    auto client = http();
    const auto copy = client.Put(std::string(base) + "/keys/copy?source=big", "", "text/plain");
    EXPECT_EQ(copy->status, 500);
    EXPECT_EQ(copy->body.find("refuse_second_part"), std::string::npos);
    // The first part had been written before the failure; an equal count shows that it was taken
    // back.
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART WHERE LAYER = 'o'"), before);
    EXPECT_EQ(get(std::string(base) + "/keys/copy")->status, 404);
    exec(*database, "DROP TRIGGER refuse_second_part");
}

TEST_F(ByKeyApiServletTest, ListingsGiveCommonPrefixesDeepListsAndPages) {
    for (const auto* key : {"a/b/c", "a/b/d", "a/e", "f"}) ASSERT_EQ(put(key, "12345")->status, 200);
    // Boils a listing down to short strings: "o:" for an object, "p:" for a common prefix, and a
    // last "token" when there is another page. It also checks the fields: an object has four, a
    // prefix just its type and name.
    const auto items = [&](const std::string& query) {
        const auto answer = get(std::string(base) + "/keys" + query);
        EXPECT_EQ(answer->status, 200) << query << " " << answer->body;
        std::vector<std::string> out;
        const auto json = boost::json::parse(answer->body).as_object();
        for (const auto& item : json.at("items").as_array()) {
            const auto& o = item.as_object();
            const bool object = o.at("type").as_string() == "object";
            out.push_back((object ? "o:" : "p:") + std::string(o.at("name").as_string()));
            EXPECT_EQ(o.size(), object ? 4u : 2u);
        }
        if (json.contains("pageToken")) out.push_back("token");
        return out;
    };
    using V = std::vector<std::string>;
    // Without deep, keys below the next slash fold into one prefix: "a/b/c", "a/b/d" and "a/e"
    // become "p:a". A parent reads the same with or without its trailing slash. The values true,
    // Yes and on switch deep on, while no and 2 leave it off, and a limit that is not a number
    // counts as none.
    const std::vector<std::pair<std::string, V>> cases{
        {"", V{"p:a", "o:f"}},
        {"?parent=a", V{"p:a/b", "o:a/e"}},
        {"?parent=a/", V{"p:a/b", "o:a/e"}},
        {"?parent=a/b", V{"o:a/b/c", "o:a/b/d"}},
        {"?deep=true", V{"o:a/b/c", "o:a/b/d", "o:a/e", "o:f"}},
        {"?deep=Yes", V{"o:a/b/c", "o:a/b/d", "o:a/e", "o:f"}},
        {"?deep=on&parent=a", V{"o:a/b/c", "o:a/b/d", "o:a/e"}},
        {"?deep=no", V{"p:a", "o:f"}},
        {"?deep=2", V{"p:a", "o:f"}},
        {"?limit=abc", V{"p:a", "o:f"}},
        {"?limit=1", V{"p:a", "token"}},
        {"?parent=zzz", V{}},
    };
    for (const auto& [query, expected] : cases) EXPECT_EQ(items(query), expected) << query;

    // Item 0 is the prefix "a/b", so item 1 is the object "a/e" with its 5 bytes.
    const auto object = boost::json::parse(get(std::string(base) + "/keys?parent=a")->body).at("items").at(1);
    EXPECT_EQ(object.at("size").as_int64(), 5);
    EXPECT_TRUE(std::regex_match(std::string(object.at("lastModified").as_string()),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{1,3})?(Z|[+-]\d\d:\d\d))")))
        << object;

    // Following the tokens yields every item once; tokens are URL-safe.
    for (const std::string deep : {"false", "true"}) {
        // With a limit of 1 each page holds one item, so the flat listing takes two pages and the
        // deep one four. The bound of 10 items ends the loop if a token should lead back to an
        // earlier page.
        std::vector<std::string> seen;
        std::optional<std::string> token;
        do {
            const auto answer =
                get(std::string(base) + "/keys?limit=1&deep=" + deep + (token ? "&pageToken=" + *token : ""));
            ASSERT_EQ(answer->status, 200) << answer->body;
            const auto json = boost::json::parse(answer->body).as_object();
            for (const auto& item : json.at("items").as_array()) seen.emplace_back(item.at("name").as_string());
            token.reset();
            if (json.contains("pageToken")) {
                token = std::string(json.at("pageToken").as_string());
                // These characters have a meaning in a URL, and the token goes into the next query
                // without being encoded.
                EXPECT_EQ(token->find_first_of("+/="), std::string::npos) << *token;
            }
        } while (token && seen.size() < 10);
        EXPECT_EQ(seen, deep == "true" ? V({"a/b/c", "a/b/d", "a/e", "f"}) : V({"a", "f"}));
    }

    // A limit that is a number but below 1 is refused, unlike "abc" above, which is ignored.
    // "%25%25" arrives as "%%", which cannot be a token either.
    const std::vector<std::pair<std::string, std::string>> bad{
        {"?parent=/a", "requirement failed: Invalid parent [/a]"},
        {"?limit=0", "requirement failed: Invalid limit [0]"},
        {"?limit=-5&parent=a", "requirement failed: Invalid limit [-5]"},
        {"?pageToken=not-a-token", "requirement failed: Invalid page token"},
        {"?pageToken=%25%25", "requirement failed: Invalid page token"},
    };
    for (const auto& [query, message] : bad) {
        const auto answer = get(std::string(base) + "/keys" + query);
        EXPECT_EQ(answer->status, 400) << query;
        EXPECT_EQ(error(answer), message) << query;
    }
    // A token of another listing is refused too.
    const auto page = boost::json::parse(get(std::string(base) + "/keys?limit=1")->body);
    const std::string token(page.at("pageToken").as_string());
    // The token came from the listing without a parent. Used with parent "a" it would point to a
    // place in a different listing, so it is refused and not reinterpreted.
    EXPECT_EQ(get(std::string(base) + "/keys?limit=1&parent=a&pageToken=" + token)->status, 400);

    // A layer without objects answers an empty list, with no page token and no 404.
    EXPECT_EQ(get("/blobstore/v2/catalogs/cat/layers/e/keys")->body, R"({"items":[]})");
}

// Runs each route against a layer of each other type. The refusal is a 400 with the type in its
// message, while a catalog or layer that does not exist is a 404.
TEST_F(ByKeyApiServletTest, OnlyObjectstoreLayersOfKnownCatalogsAnswer) {
    for (const auto* type : {"versioned", "volatile", "stream", "index"}) {
        const std::string layer = std::string(type) == "versioned"  ? "v"
                                  : std::string(type) == "volatile" ? "x"
                                  : std::string(type) == "stream"   ? "s"
                                                                    : "i";
        const std::string path = "/blobstore/v2/catalogs/cat/layers/" + layer + "/keys";
        const std::string message = std::string("requirement failed: Invalid layer type [") + type + "]";
        auto client = http();
        EXPECT_EQ(error(client.Get(path)), message);
        EXPECT_EQ(error(client.Get(path + "/k")), message);
        // A HEAD answer has no body to read a message from, so its status is all that can be
        // checked.
        EXPECT_EQ(client.Head(path + "/k")->status, 400);
        EXPECT_EQ(error(client.Put(path + "/k", "x", "text/plain")), message);
        EXPECT_EQ(error(client.Delete(path + "/k")), message);
        // The body is a valid start request, so the refusal can come from nothing but the layer's
        // type.
        EXPECT_EQ(error(client.Post(path + "/k", R"({"contentType":"text/plain"})", "application/json")), message);
    }
    const auto noCatalog = get("/blobstore/v2/catalogs/nope/layers/o/keys/k");
    EXPECT_EQ(noCatalog->status, 404);
    EXPECT_EQ(error(noCatalog), "nope does not exist");
    const auto noLayer = get("/blobstore/v2/catalogs/cat/layers/zz/keys");
    EXPECT_EQ(noLayer->status, 404);
    EXPECT_EQ(error(noLayer), "Layer not found: [zz]");
}

TEST_F(ByKeyApiServletTest, MultipartUploadsJoinTheirPartsInOrder) {
    ASSERT_EQ(put("src", "0123456789abcdefghij")->status, 200);
    // Two uploads may be open for the same key at once; they keep separate tokens and parts, and
    // the one completed later replaces the object of the other.
    const auto first = start("multi/part");
    const auto second = start("multi/part", R"({"contentType":"text/csv","contentEncoding":"gzip"})");
    EXPECT_NE(first, second);
    for (const auto& token : {first, second}) {
        EXPECT_EQ(token.find_first_of("+/="), std::string::npos) << token;
        EXPECT_EQ(status(token), "pending");
    }
    std::set<std::string> ids;
    // Part 2 comes before part 1 and is then sent again. The object must read "AB": ordered by
    // number and not by arrival, with "B" in place of "BB".
    for (const auto& [number, body] : std::vector<std::pair<int, std::string>>{{2, "BB"}, {1, "A"}, {2, "B"}}) {
        const auto answer = part(first, "?partNumber=" + std::to_string(number), body);
        ASSERT_EQ(answer->status, 200) << answer->body;
        const std::string id(boost::json::parse(answer->body).at("id").as_string());
        EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
        ids.insert(id);
    }
    // The replacement of part 2 got an id of its own and did not reuse the first one.
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(complete(first)->status, 204);
    EXPECT_EQ(status(first), "completed");
    EXPECT_EQ(get(std::string(base) + "/keys/multi/part")->body, "AB");

    // Copied parts (a range of the source, or all of it) and a subset of the parts.
    EXPECT_EQ(part(second, "?partNumber=1&source=src", "ignored", {{"Range", "bytes=0-9"}})->status, 200);
    EXPECT_EQ(part(second, "?partNumber=2&source=src", "ignored")->status, 200);
    EXPECT_EQ(part(second, "?partNumber=3", "tail")->status, 200);
    EXPECT_EQ(part(second, "?partNumber=4&source=src", "", {{"Range", "bytes=18-"}})->status, 200);
    // Completion picks parts by number: the ids are made up and do not matter. Parts 2 and 3 were
    // uploaded but are not listed, so they are left out, and number 9 was never uploaded and is
    // passed over. Parts 1 and 4 give "0123456789ij".
    EXPECT_EQ(
        complete(second, R"({"parts":[{"id":"any","number":1},{"id":"x","number":4},{"id":"y","number":9}]})")->status,
        204);
    const auto joined = get(std::string(base) + "/keys/multi/part");
    EXPECT_EQ(joined->body, "0123456789ij");
    // The type and encoding come from the request that started the upload, not from the parts,
    // which were sent as plain octets.
    EXPECT_EQ(joined->get_header_value("Content-Type"), "text/csv");
    EXPECT_EQ(joined->get_header_value("Content-Encoding"), "gzip");
}

TEST_F(ByKeyApiServletTest, MultipartStatesRefuseMisuse) {
    const auto done = start("k");
    EXPECT_EQ(part(done, "?partNumber=1", "x")->status, 200);
    EXPECT_EQ(complete(done)->status, 204);
    // Completing again is answered like the first time, so a client that lost the answer can
    // repeat the request. Cancelling below works the same way; what is refused is changing from
    // one final state to the other.
    EXPECT_EQ(complete(done)->status, 204);
    EXPECT_EQ(error(cancel(done)), "Cannot cancel completed upload");
    EXPECT_EQ(error(part(done, "?partNumber=2", "y")), "Multipart upload is completed");
    EXPECT_EQ(get(std::string(base) + "/keys/k")->body, "x");

    const auto dropped = start("k");
    EXPECT_EQ(part(dropped, "?partNumber=1", "dropped")->status, 200);
    EXPECT_EQ(cancel(dropped)->status, 202);
    EXPECT_EQ(cancel(dropped)->status, 202);
    EXPECT_EQ(status(dropped), "cancelled");
    EXPECT_EQ(error(complete(dropped)), "Cannot complete canceled upload");
    EXPECT_EQ(error(part(dropped, "?partNumber=1", "y")), "Multipart upload is canceled");
    // The cancelled upload was for the same key "k", so the object of the earlier completed upload
    // must still be there untouched.
    EXPECT_EQ(get(std::string(base) + "/keys/k")->body, "x");

    // Part numbers: missing or not a number is a bare 400 whatever the state; outside 1 to 10000 is refused.
    const auto open = start("numbers");
    // The number is read before the token is looked up, so even an unknown token gets 400 here and
    // not 404. 99999999999 consists of digits but does not fit 32 bits, so it counts as not a
    // number.
    for (const auto& token : {open, done, std::string("unknown")}) {
        for (const std::string query : {"", "?partNumber=abc", "?partNumber=1.5", "?partNumber=99999999999"}) {
            const auto answer = part(token, query, "x");
            EXPECT_EQ(answer->status, 400) << query;
            EXPECT_TRUE(answer->body.empty()) << query;
        }
    }
    // These can be read as numbers and are refused for their range, which gives an answer with a
    // message in place of the empty body above.
    for (const auto number : {0, 10001, -1}) {
        const auto answer = part(open, "?partNumber=" + std::to_string(number), "x");
        EXPECT_EQ(answer->status, 400);
        EXPECT_EQ(error(answer), "requirement failed: Invalid part number [" + std::to_string(number) + "]");
    }
    for (const auto number : {1, 10000})
        EXPECT_EQ(part(open, "?partNumber=" + std::to_string(number), "x")->status, 200);
    // None of the refused parts has closed the upload or changed its state.
    EXPECT_EQ(status(open), "pending");

    // A token is known only under the catalog and layer it was issued for.
    const auto elsewhere = get("/blobstore/v2/catalogs/cat/layers/e/keysMultipart/" + open);
    EXPECT_EQ(elsewhere->status, 404);
    EXPECT_EQ(error(elsewhere), "Multipart token " + open + " does not exist");
    auto client = http();
    EXPECT_EQ(
        client.Put("/blobstore/v2/catalogs/other/layers/o/keysMultipart/" + open, "{}", "application/json")->status,
        404);
    // The helper gives the HTTP status as text when there is no upload to report on.
    EXPECT_EQ(status("never-issued"), "404");
    EXPECT_EQ(cancel("never-issued")->status, 404);
    EXPECT_EQ(complete("never-issued")->status, 404);

    // Bodies that cannot be read.
    for (const std::string body : {"", "not json", "[]", R"({"contentEncoding":"gzip"})", R"({"contentType":5})"}) {
        const auto answer = client.Post(std::string(base) + "/keys/bad", body, "application/json");
        EXPECT_EQ(answer->status, 400) << body;
    }
    for (const std::string body : {"", "{", R"({"parts":[{"id":"a"}]})", R"({"parts":[{"number":1}]})",
                                   R"({"parts":[{"id":"a","number":"1"}]})", R"({"parts":{}})"}) {
        // An empty body is refused although "{}" completes an upload. The token stays pending
        // after each of these, so the client can still send a proper completion.
        EXPECT_EQ(complete(open, body)->status, 400) << body;
    }
    EXPECT_EQ(status(open), "pending");
    // A copied part with a range past the source's end.
    ASSERT_EQ(put("short", "abc")->status, 200);
    // The source has the offsets 0 to 2, so a range from 3 begins past its last byte and is 416,
    // as it would be for a read.
    const auto past = part(open, "?partNumber=3&source=short", "", {{"Range", "bytes=3-"}});
    EXPECT_EQ(past->status, 416);
    EXPECT_EQ(error(part(open, "?partNumber=3&source=absent", "")), "Object [absent] does not exist in layer [o]");
}

// Four completions, four cancellations and four parts hit one token at the same time. Whichever
// final state comes first must win for good: the answers of the requests, the state of the token
// and the object all have to tell the same story.
TEST_F(ByKeyApiServletTest, ACompletionAndACancellationNeverBothTakeEffect) {
    for (int round = 0; round < 12; ++round) {
        const auto key = "race/" + std::to_string(round);
        const auto token = start(key);
        // Stored before the race starts, so the object of a completed round begins with "payload"
        // whatever the threads do.
        ASSERT_EQ(part(token, "?partNumber=1", "payload")->status, 200);
        // Each thread writes to an element of its own, so the vectors need no lock; they are read
        // after the join.
        std::vector<int> completions(4, 0);
        std::vector<int> cancellations(4, 0);
        std::vector<int> parts(4, 0);
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([&, i] { completions[i] = complete(token)->status; });
            threads.emplace_back([&, i] { cancellations[i] = cancel(token)->status; });
            // The racing parts have the numbers 2 to 5 and the same one-byte body. Which of them
            // get in does not matter then: the length of the tail tells how many did.
            threads.emplace_back(
                [&, i] { parts[i] = part(token, "?partNumber=" + std::to_string(2 + i), "+")->status; });
        }
        for (auto& t : threads) t.join();
        const auto final = status(token);
        const auto object = get(std::string(base) + "/keys/" + key);
        const auto all = [](const std::vector<int>& statuses, int expected) {
            return std::all_of(statuses.begin(), statuses.end(), [&](int s) { return s == expected; });
        };
        if (final == "completed") {
            // A repeated completion is answered with 204 and a cancellation of a completed upload
            // with 400, so one winner fixes the answers of all eight requests, whatever their
            // order.
            EXPECT_TRUE(all(completions, 204));
            EXPECT_TRUE(all(cancellations, 400));
            ASSERT_EQ(object->status, 200);
            // The object holds the first part and exactly the parts accepted before the completion.
            const auto accepted = std::count(parts.begin(), parts.end(), 200);
            // With three of the four parts accepted the object must read "payload+++". One "+"
            // less would be a part that was accepted and lost, one more a part that was refused
            // and still stored.
            EXPECT_EQ(object->body, "payload" + std::string(static_cast<std::size_t>(accepted), '+'));
        } else {
            ASSERT_EQ(final, "cancelled");
            EXPECT_TRUE(all(completions, 400));
            EXPECT_TRUE(all(cancellations, 202));
            // The key belongs to this round alone, so no earlier object can be found under it
            // after a cancellation.
            EXPECT_EQ(object->status, 404);
        }
        // A part that comes too late is refused with 400, whichever final state it meets; a 500
        // would point to a clash in the store.
        for (const auto s : parts) EXPECT_TRUE(s == 200 || s == 400) << s;
    }
    // No parts of cancelled uploads stay behind.
    EXPECT_EQ(count(*database,
                    "SELECT COUNT(*) FROM DURABLE_VOLUME_PART p WHERE p.LAYER = 'o' AND NOT EXISTS "
                    "(SELECT 1 FROM METADATA_OBJECT m WHERE m.BLOB_ID = p.ID)"),
              0);
}

// The preflight asks for three headers and gets back the two that the routes use; "X-Other" is
// dropped from the list and the request as a whole is not refused.
TEST_F(ByKeyApiServletTest, CrossOriginPreflightAllowsTheHeadersTheRoutesRead) {
    auto client = http();
    const auto answer = client.Options(std::string(base) + "/keys/k",
                                       {{"Access-Control-Request-Headers", "Range, Content-Encoding, X-Other"}});
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Headers"), "Range, Content-Encoding");
}

}  // namespace

namespace {

// A chunked body is stored in pieces as it arrives and moved into the object's value when it is named: the object
// and a part read back whole, no piece stays, and a body beyond the limit is refused as it grows.
TEST_F(ByKeyApiServletTest, ChunkedBodiesAreStoredAsTheyArriveUpToTheLimit) {
    using dataservice::db::blob::PieceBytes;
    auto client = http();
    client.set_read_timeout(std::chrono::minutes(2));  // a guard against a hang, never a figure under test
    const auto path = std::string(base) + "/keys/chunked";
    // The sizes cover a body far below one piece, one that fills a piece exactly, and one of three
    // pieces with a rest of 5 bytes.
    for (const std::uint64_t size : {std::uint64_t{10}, std::uint64_t{PieceBytes}, 3 * PieceBytes + 5}) {
        SCOPED_TRACE(size);
        // The size also serves as the seed of the pattern. All rounds write to the same key, so
        // bytes left over from the round before would not match the pattern that is read back.
        const auto put = servertest::putPattern(client, path, size, size, true);
        ASSERT_TRUE(put);
        ASSERT_EQ(put->status, 200) << put->body;
        const auto got = servertest::getPattern(client, path, size);
        EXPECT_EQ(got.contentLength, std::to_string(size));
        EXPECT_EQ(got.received, size);
        EXPECT_TRUE(got.matches);
        // Pieces are where the body is kept while it arrives; once the object is named they must
        // all be gone, also those of the object that was replaced.
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE"), 0);
    }

    const auto token = start("chunked/parts");
    const auto part = servertest::pattern(2 * PieceBytes + 3, 8);
    // No length is given to the client, so it sends the body chunked and asks the lambda for bytes
    // from the given offset until done is called. A slice is a third of a piece, so the store has
    // to gather several of them for each piece.
    const auto uploaded = client.Post(
        std::string(base) + "/keysMultipart/" + token + "/parts?partNumber=1",
        [&](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= part.size()) {
                sink.done();
                return true;
            }
            return sink.write(part.data() + offset, std::min<std::size_t>(PieceBytes / 3, part.size() - offset));
        },
        "application/octet-stream");
    ASSERT_EQ(uploaded->status, 200) << uploaded->body;
    EXPECT_EQ(complete(token)->status, 204);
    // The 8 is the seed the part was made with above; with another one the comparison would fail
    // on correct bytes.
    const auto joined = servertest::getPattern(client, std::string(base) + "/keys/chunked/parts", 8);
    EXPECT_EQ(joined.received, part.size());
    EXPECT_TRUE(joined.matches);

    // One byte over the limit. As the body is chunked, its size is not known beforehand, and the
    // refusal has to come while it is arriving.
    const auto over =
        servertest::putPattern(client, std::string(base) + "/keys/over", ByKeyApiServlet::MAX_BODY_BYTES + 1, 1, true);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->status, 413);
    EXPECT_EQ(get(std::string(base) + "/keys/over")->status, 404);
    // Whatever had been stored of the oversized body before it was refused is removed again.
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE"), 0);
}

// A body beyond the limit is refused in one wording, whether its length was announced or it came chunked, and
// before the token, the catalog or the layer is looked at, as when the body is read first; a body within the limit
// gets the answer of what it names.
TEST_F(ByKeyApiServletTest, ABodyBeyondTheLimitIsRefusedFirstInOneWording) {
    auto client = http();
    client.set_read_timeout(std::chrono::minutes(2));  // a guard against a hang, never a figure under test
    // The status and the error of the answer. A chunked body goes in slices; an announced length beyond the limit
    // is answered before its body, so only the head is sent.
    const auto send = [&](const std::string& method, const std::string& path, std::uint64_t size, bool chunked) {
        if (!chunked) {
            // Written by hand, because the test needs to announce a length without sending the
            // bytes. A body within the limit is sent in full, as the server waits for it.
            const auto wire = qev::test::rawExchange(
                service.service().port(),
                method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n" +
                    "Connection: close\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n" +
                    (size > ByKeyApiServlet::MAX_BODY_BYTES ? std::string() : std::string(size, 'b')));
            const auto body = wire.find("\r\n\r\n");
            // In "HTTP/1.1 413 ..." the status is the three characters from offset 9. An answer of
            // another shape gives 0, which no case expects, and the whole text is then shown by
            // the failed check.
            return std::make_pair(wire.starts_with("HTTP/1.1 ") ? std::stoi(wire.substr(9, 3)) : 0,
                                  body == std::string::npos ? wire : wire.substr(body + 4));
        }
        // One buffer of 1 MiB is sent again and again, so a body beyond the limit is never held in
        // memory as a whole. The lambda shares ownership of it.
        const auto bytes = std::make_shared<std::string>(std::size_t{1} << 20, 'b');
        const auto slice = [bytes, size](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= size) {
                sink.done();
                return true;
            }
            // The last slice is cut to what is left, so the body has exactly the wanted size and
            // the case one byte over the limit stays one byte over.
            return sink.write(bytes->data(), std::min<std::size_t>(bytes->size(), size - offset));
        };
        const auto answer = method == "POST" ? client.Post(path, slice, "application/octet-stream")
                                             : client.Put(path, slice, "application/octet-stream");
        // A broken connection gives no answer object; the pair with 0 makes the check fail with a
        // readable text where reading the answer would crash.
        return answer ? std::make_pair(answer->status, answer->body) : std::make_pair(0, std::string("no answer"));
    };
    const auto over = ByKeyApiServlet::MAX_BODY_BYTES + 1;
    const auto tooLarge =
        "The request body is larger than " + std::to_string(ByKeyApiServlet::MAX_BODY_BYTES) + " bytes";
    struct Case {
        std::string method;
        std::string path;
        std::uint64_t size;
        int status;
    };
    const auto pending = start("pending");
    // The first three oversized bodies go to an unknown token, a pending one and an unknown
    // catalog, and all get 413. With 10 bytes the unknown token and the unknown catalog give 404,
    // which shows that the size was what decided before.
    for (const auto& test : {
             Case{"POST", std::string(base) + "/keysMultipart/never-issued/parts?partNumber=1", over, 413},
             Case{"POST", std::string(base) + "/keysMultipart/" + pending + "/parts?partNumber=1", over, 413},
             Case{"PUT", "/blobstore/v2/catalogs/missing/layers/o/keys/k", over, 413},
             Case{"PUT", std::string(base) + "/keys/over", over, 413},
             Case{"POST", std::string(base) + "/keysMultipart/never-issued/parts?partNumber=1", 10, 404},
             Case{"PUT", "/blobstore/v2/catalogs/missing/layers/o/keys/k", 10, 404},
         }) {
        for (const bool chunked : {true, false}) {
            SCOPED_TRACE(test.method + " " + test.path + " " + std::to_string(test.size) + (chunked ? " chunked" : ""));
            const auto [code, body] = send(test.method, test.path, test.size, chunked);
            EXPECT_EQ(code, test.status) << body;
            if (test.status == 413) {
                EXPECT_EQ(body, R"({"error":")" + tooLarge + R"("})");
            }
        }
    }
    // The oversized part was refused without touching the upload it was meant for.
    EXPECT_EQ(status(pending), "pending");
    EXPECT_EQ(get(std::string(base) + "/keys/over")->status, 404);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE"), 0);
}

// An object of three parts of 5 MiB whose middle part was deleted from the file by hand is refused, whole or in any
// range, before a byte of its body: the client gets the failure, never a cut answer. An object whose part numbers
// have gaps is whole, and read as such.
TEST_F(ByKeyApiServletTest, AnObjectThatLostAPartFromTheFileIsRefusedBeforeItsBody) {
    constexpr std::size_t partBytes = 5 * 1024 * 1024;
    // Each part is filled with one letter that tells its number: 1 gives 'b', 2 gives 'c', 3 gives
    // 'd' and 7 gives 'h'.
    const auto partOf = [&](int number) { return std::string(partBytes, static_cast<char>('a' + number)); };
    // A failed assertion in here leaves the lambda and not the test, which then goes on with an
    // object that may be missing.
    const auto upload = [&](const std::string& key, const std::vector<int>& numbers) {
        const auto token = start(key);
        for (const int number : numbers) {
            const auto answer = part(token, "?partNumber=" + std::to_string(number), partOf(number));
            ASSERT_EQ(answer->status, 200) << answer->body;
        }
        ASSERT_EQ(complete(token)->status, 204);
    };
    upload("gaps", {1, 3, 7});
    upload("lost", {1, 2, 3});
    const auto blobOf = [&](const std::string& key) {
        return localdb_test::strings(*database, "SELECT BLOB_ID FROM METADATA_OBJECT WHERE LAYER = 'o' AND KEY = ?",
                                     {key})
            .at(0);
    };
    const auto lost = blobOf("lost");
    {
        // As the engine's shell would: a connection of its own to the file.
        SQLite::Database file((service.folder() / "catalogs" / "cat.db").string(), SQLite::OPEN_READWRITE, 60000);
        SQLite::Statement remove(file,
                                 "DELETE FROM DURABLE_VOLUME_PART WHERE LAYER = 'o' AND ID = ? AND PART_NUMBER = 2");
        remove.bind(1, lost);
        // Exactly one row must go. With none deleted the object would still be whole, and the
        // refusals expected below would be tested against nothing.
        ASSERT_EQ(remove.exec(), 1);
    }

    const auto whole = get(std::string(base) + "/keys/gaps");
    EXPECT_EQ(whole->status, 200);
    EXPECT_TRUE(whole->body == partOf(1) + partOf(3) + partOf(7)) << whole->body.size() << " bytes";
    // Parts are 5,242,880 bytes long, so the third stored part begins at 10,485,760. The range
    // takes the 10 bytes before that point and the 10 after it: ten 'd' from part 3 and ten 'h'
    // from part 7, joined across the gap in the numbers.
    const auto ranged = get(std::string(base) + "/keys/gaps", {{"Range", "bytes=10485750-10485769"}});
    EXPECT_EQ(ranged->status, 206);
    EXPECT_EQ(ranged->body, std::string(10, 'd') + std::string(10, 'h'));

    const std::string missing =
        R"({"error":"The pieces of the blob )" + lost + R"( are missing from the catalog file"})";
    // A HEAD answers what the GET answers, less the body: the same status and the headers of the error.
    for (const std::string method : {"GET", "HEAD"}) {
        // The lost part covered the offsets 5,242,880 to 10,485,759. The ranges lie before it,
        // inside it, across its start and after it, and one runs through it to the end. Those that
        // need none of its bytes are refused as well, because the object as a whole is checked
        // first.
        for (const std::string range :
             {"", "bytes=0-99", "bytes=0-", "bytes=6000000-6000099", "bytes=5242870-5242889", "bytes=12000000-"}) {
            SCOPED_TRACE(method + " " + (range.empty() ? "whole" : range));
            const auto headers = range.empty() ? httplib::Headers{} : httplib::Headers{{"Range", range}};
            const auto answer = method == "HEAD" ? http().Head(std::string(base) + "/keys/lost", headers)
                                                 : get(std::string(base) + "/keys/lost", headers);
            // The client gives no result when the body ends before its announced length. That is
            // the very failure this test is about, so it is reported, and the loop goes on with
            // the next range.
            if (!answer) {
                ADD_FAILURE() << "no whole answer: the body was cut";
                continue;
            }
            EXPECT_EQ(answer->status, 500);
            EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
            // The HEAD answer announces the length of the error text although it does not send it.
            EXPECT_EQ(answer->get_header_value("Content-Length"), std::to_string(missing.size()));
            const auto& body = answer->body;
            // A body of megabytes is replaced by its size, so a failure prints one short line; the
            // error text is far below the bound of 1000 and is compared in full.
            EXPECT_EQ(body.size() < 1000 ? body : std::to_string(body.size()) + " bytes",
                      method == "HEAD" ? "" : missing);
        }
    }
    // The whole object's HEAD keeps its own answer.
    const auto head = http().Head(std::string(base) + "/keys/gaps");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    // Three parts are stored, so the length is 3 * 5,242,880 = 15,728,640 bytes; the unused
    // numbers between 1 and 7 add nothing.
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(3 * partBytes));
}

}  // namespace
