// Requests the service refuses as a whole, over raw connections: writes that a page of another origin makes a
// browser send, bodies in a format the route does not read, ids that hold a NUL, and error texts that quote bytes
// that are not UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "base/text/Utf8.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiServlet.h"
#include "platform/data/local/dataservice/server/config/ConfigApiServlet.h"
#include "platform/data/local/dataservice/server/index/IndexApiServlet.h"
#include "platform/data/local/server/blob/BlobTestSupport.h"
#include "platform/data/local/server/config/ConfigTestSupport.h"
#include "support/RawHttp.h"

namespace {

using namespace ostrel::platform::data::local;
using qev::test::rawExchange;

// Each test gets its own fixture, and with it a service with these four APIs. Requests under test
// go out through send(), byte for byte as written, while catalogStatus() looks through an ordinary
// client at what the service kept.
struct RequestRefusalsTest : ::testing::Test {
    blobtest::BlobService service{
        {dataservice::server::config::ConfigApiServlet::api(), dataservice::server::blob::BlobApiServlet::api(),
         dataservice::server::blob::v2::ByKeyApiServlet::api(), dataservice::server::index::IndexApiServlet::api()}};

    // Writes the request by hand. The given headers must be empty or end each line with CRLF,
    // because Content-Length follows them directly: a body of "[]" gives Content-Length: 2, an
    // empty one 0. Connection: close asks the server to end the connection after its answer.
    std::string send(const std::string& method, const std::string& path, const std::string& headers,
                     const std::string& body = "") {
        return rawExchange(service.port(), method + " " + path +
                                               " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(service.port()) +
                                               "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
                                               "\r\nConnection: close\r\n\r\n" + body);
    }
    int catalogStatus(const std::string& id) {
        return service.client().Get("/config/v1/catalogs/zri:local:data:::" + id)->status;
    }
};

TEST_F(RequestRefusalsTest, WritesFromForeignOriginsAndBodiesOfOtherFormatsAreRefused) {
    // An origin is made of scheme, host and port, so the service's own one has to include the port
    // it was given.
    const std::string own = "http://127.0.0.1:" + std::to_string(service.port());
    const auto catalog = [](const std::string& id) { return configtest::catalogBody(id); };
    struct Case {
        std::string name;
        std::string method;
        std::string path;
        std::string headers;
        std::string body;
        std::string status;
    };
    // A foreign or null origin expects 403, an unreadable format 415. The first row breaks both
    // rules and expects 403, so the origin decides before the format. Browsers send text/plain and
    // form bodies across origins without asking the server first, which is why those formats
    // matter. Every catalog has its own id, so the lookup afterwards can tell which write came
    // through.
    const std::vector<Case> cases = {
        {"foreign origin, text", "POST", "/config/v1/catalogs",
         "Origin: http://evil.example\r\nContent-Type: text/plain\r\n", catalog("csrf1"), "403"},
        {"foreign origin, JSON", "POST", "/config/v1/catalogs",
         "Origin: http://evil.example\r\nContent-Type: application/json\r\n", catalog("csrf2"), "403"},
        {"sandboxed page", "POST", "/config/v1/catalogs", "Origin: null\r\nContent-Type: application/json\r\n",
         catalog("csrf3"), "403"},
        {"text without origin", "POST", "/config/v1/catalogs", "Content-Type: text/plain\r\n", catalog("csrf4"), "415"},
        {"form", "POST", "/config/v1/catalogs", "Content-Type: application/x-www-form-urlencoded\r\n", catalog("csrf5"),
         "415"},
        {"index rows as text", "POST", "/index/v1/catalogs/cat1/layers/idx", "Content-Type: text/plain\r\n", "[]",
         "415"},
        {"multipart start as a form", "POST", blobtest::BLOBS + "ver/data/h1/multiparts",
         "Content-Type: multipart/form-data; boundary=x\r\n", "{}", "415"},
        {"foreign origin, blob", "PUT", blobtest::BLOBS + "ver/data/h2",
         "Origin: http://evil.example\r\nContent-Type: application/octet-stream\r\n", "bytes", "403"},
        {"foreign origin, delete", "DELETE", blobtest::BLOBS + "ver/data/h3", "Origin: http://evil.example\r\n", "",
         "403"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = send(c.method, c.path, c.headers, c.body);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + c.status + " ")) << answer;
        // Without this header a browser keeps the answer from the foreign page, and that has to
        // hold for refusals too.
        EXPECT_EQ(answer.find("Access-Control-Allow-Origin"), std::string::npos) << answer;
    }
    // A refusal in the status line does not prove that nothing was stored, so the ids are looked
    // up again.
    for (const std::string id : {"csrf1", "csrf2", "csrf3", "csrf4", "csrf5"}) EXPECT_EQ(catalogStatus(id), 404) << id;
    EXPECT_EQ(service.client().Get(blobtest::BLOBS + "ver/data/h2")->status, 404);

    // The service's own pages, and clients that send no Origin, write as before.
    const auto ownPage = send("POST", "/config/v1/catalogs",
                              "Origin: " + own + "\r\nContent-Type: application/json\r\n", catalog("mine"));
    EXPECT_TRUE(ownPage.starts_with("HTTP/1.1 202 ")) << ownPage;
    // No Content-Type at all is accepted, unlike the text/plain of the fourth case: a missing
    // format is not treated as a wrong one.
    const auto plain = send("POST", "/config/v1/catalogs", "", catalog("plain"));
    EXPECT_TRUE(plain.starts_with("HTTP/1.1 202 ")) << plain;
    // Reading from another origin is not a write: answered, without the cross-origin header.
    const auto read = send("GET", "/config/v1/catalogs", "Origin: http://evil.example\r\n");
    EXPECT_TRUE(read.starts_with("HTTP/1.1 200 ")) << read;
}

TEST_F(RequestRefusalsTest, ErrorTextsAreValidJsonAndIdsHoldNoNul) {
    // %2F becomes a slash inside the key, and the bytes FF and FE can occur nowhere in UTF-8. The
    // 404 text quotes the key, so it has to cope with both bytes.
    const auto undecodable = service.client().Get("/blobstore/v2/catalogs/cat1/layers/obj/keys/u%2F%FF%FE");
    ASSERT_TRUE(undecodable);
    EXPECT_EQ(undecodable->status, 404);
    EXPECT_TRUE(base::text::isValidUtf8(undecodable->body)) << undecodable->body;
    // EF BF BD is U+FFFD, the replacement character: the bad bytes are replaced visibly instead of
    // being dropped.
    EXPECT_NE(undecodable->body.find("\xEF\xBF\xBD"), std::string::npos) << undecodable->body;
    EXPECT_EQ(undecodable->get_header_value("Content-Type"), "application/json");

    // The message names the parameter; an object key is the rest of its path.
    const std::pair<std::string, std::string> cases[] = {
        {"/config/v1/catalogs/zri:local:data:::rel%00xyz", "Path parameter catalogZri"},
        {"/blobstore/v1/catalogs/cat1/layers/ver/data/h%00x", "Path parameter dataHandle"},
        {"/blobstore/v2/catalogs/cat1/layers/obj/keys/a/b%00c", "Path parameter key"}};
    // %00 reaches the service as a NUL once the path is decoded. In the last case the key is a/b,
    // NUL, c, so the check has to cover the part after the slash as well.
    for (const auto& [path, parameter] : cases) {
        SCOPED_TRACE(path);
        const auto answer = service.client().Get(path);
        ASSERT_TRUE(answer);
        // A 400 instead of the 404 for an unknown id shows that the id is refused for its form,
        // not because nothing was found.
        EXPECT_EQ(answer->status, 400);
        EXPECT_NE(answer->body.find("requirement failed: " + parameter + " must not contain NUL characters"),
                  std::string::npos)
            << answer->body;
    }
}

}  // namespace
