// Uploads over raw connections whose bodies do not arrive whole or are framed ambiguously: nothing of them is
// stored, and the full upload that the client retries then succeeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BlobTestSupport.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiServlet.h"
#include "support/RawHttp.h"

namespace {

using namespace ostrel::platform::data::local;
using blobtest::BLOBS;

struct Framing {
    std::string name;
    std::string headers;  // after the request line and Host, up to the empty line
    std::string body;
    bool endSending;  // the client stops sending after the bytes (it went away) and reads what comes back
    std::string status;
};

const std::string PAYLOAD = [] {
    std::string bytes(1000000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}();

std::vector<Framing> framings() {
    return {
        {"whole", "Content-Length: 1000000\r\n", PAYLOAD, false, "200"},
        {"chunked", "Transfer-Encoding: chunked\r\n",
         "4000\r\n" + PAYLOAD.substr(0, 0x4000) + "\r\n" + "F0240\r\n" + PAYLOAD.substr(0x4000) + "\r\n0\r\n\r\n",
         false, "200"},
        {"short", "Content-Length: 1000000\r\n", PAYLOAD.substr(0, 5000), true, "400"},
        {"cut in a chunk", "Transfer-Encoding: chunked\r\n", "f4240\r\n" + PAYLOAD.substr(0, 5000), true, "400"},
        {"chunked without end", "Transfer-Encoding: chunked\r\n", "1388\r\n" + PAYLOAD.substr(0, 5000) + "\r\n", true,
         "400"},
        {"bad chunk size", "Transfer-Encoding: chunked\r\n", "1388x\r\n" + PAYLOAD.substr(0, 5000) + "\r\n0\r\n\r\n",
         false, "400"},
        {"unsupported coding", "Transfer-Encoding: gzip, chunked\r\n",
         "1388\r\n" + PAYLOAD.substr(0, 5000) + "\r\n0\r\n\r\n", false, "501"},
        {"two lengths", "Content-Length: 5000\r\nContent-Length: 1000000\r\n", PAYLOAD.substr(0, 5000), false, "400"},
    };
}

// Each framing against one upload route: the answer, the stored bytes after it, then the full upload again.
void checkFramings(blobtest::BlobService& service, const std::string& pathPrefix) {
    auto client = service.client();
    for (const auto& framing : framings()) {
        SCOPED_TRACE(framing.name);
        std::string path = pathPrefix;
        for (const char c : framing.name) path += c == ' ' ? '-' : c;
        const auto answer = qev::test::rawExchange(
            service.port(),
            "PUT " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n" +
                framing.headers + "Connection: close\r\n\r\n" + framing.body,
            framing.endSending, 5000);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + framing.status + " ")) << answer.substr(0, 300);
        const auto stored = client.Get(path);
        ASSERT_TRUE(stored);
        if (framing.status == "200") {
            EXPECT_EQ(stored->status, 200);
            EXPECT_TRUE(stored->body == PAYLOAD) << stored->body.size();
            continue;
        }
        EXPECT_EQ(stored->status, 404) << stored->body.size();
        const auto retried = client.Put(path, PAYLOAD, "application/octet-stream");
        ASSERT_TRUE(retried);
        EXPECT_EQ(retried->status, 200) << retried->body;
        const auto after = client.Get(path);
        EXPECT_TRUE(after && after->body == PAYLOAD);
    }
}

TEST(BodyFramingTest, DurableBlobsStoreOnlyWholeBodies) {
    blobtest::BlobService service;
    checkFramings(service, BLOBS + "ver/data/");
}

// A small body is read before its layer and handle are looked at; one that ends early still answers what is wrong
// with them first, as a body checked after them does.
TEST(BodyFramingTest, ACutSmallBodyAnswersForItsLayerAndHandleFirst) {
    blobtest::BlobService service;
    auto client = service.client();
    ASSERT_EQ(client.Put(BLOBS + "ver/data/taken", "x", "application/octet-stream")->status, 200);
    struct Case {
        std::string path;
        std::string status;
        std::string says;  // a part of the answer's body
    };
    const std::vector<Case> cases = {{"vol/data/h", "400", "Invalid layer type [volatile]"},
                                     {"nope/data/h", "404", "Layer not found: [nope]"},
                                     {"ver/data/taken", "409", "\"contentLength\":1"},
                                     {"ver/data/free", "400", "ended before its end"}};
    for (const auto& [path, status, says] : cases) {
        SCOPED_TRACE(path);
        const auto answer = qev::test::rawExchange(
            service.port(),
            "PUT " + BLOBS + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n" +
                "Content-Length: 5000\r\nConnection: close\r\n\r\n" + PAYLOAD.substr(0, 100),
            true, 5000);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + status + " ")) << answer.substr(0, 300);
        EXPECT_NE(answer.find(says), std::string::npos) << answer.substr(0, 300);
    }
    EXPECT_EQ(client.Get(BLOBS + "ver/data/taken")->body, "x");
    EXPECT_EQ(client.Get(BLOBS + "ver/data/free")->status, 404);
}

TEST(BodyFramingTest, ObjectsStoreOnlyWholeBodies) {
    blobtest::BlobService service({dataservice::server::blob::v2::ByKeyApiServlet::api()});
    checkFramings(service, "/blobstore/v2/catalogs/cat1/layers/obj/keys/");
}

}  // namespace
