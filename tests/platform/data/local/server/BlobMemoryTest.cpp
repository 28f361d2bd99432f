#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/data/local/LocalDbTestSupport.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiServlet.h"
#include "platform/data/local/dataservice/server/config/ConfigApiServlet.h"
#include "platform/data/local/dataservice/server/volatileblob/VolatileBlobApiServlet.h"
#include "platform/data/local/server/ServerTestSupport.h"
#include "platform/data/local/server/StreamedBodies.h"
#include "support/RawHttp.h"
#include "support/Sanitized.h"

namespace blob_memory_test {

namespace {

using namespace ostrel::platform::data::local;
using servertest::processMemory;
using servertest::putPattern;

constexpr std::uint64_t MiB = 1 << 20;

// The volatile-blob and object APIs of one service in this process, whose memory the test reads: the volatile layer
// "vol" and the objectstore layer "obj" of catalog "cat".
class BlobMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!processMemory("RssAnon")) GTEST_SKIP() << "no memory figures here";
        if (qev::test::Sanitized) GTEST_SKIP() << "a sanitizer's allocator keeps freed memory aside";
        auto database = service_.openCatalog("cat");
        localdb_test::addLayer(*database, "vol", "volatile");
        localdb_test::addLayer(*database, "obj", "objectstore");
        database->close();
    }

    httplib::Client client() {
        auto made = service_.client();
        made.set_read_timeout(std::chrono::minutes(2));  // a guard against a hang, never a figure under test
        return made;
    }

    // How far the anonymous memory of this process rises while `run` runs. Pages of a catalog file read through its
    // mapping count as file-backed memory, clean and shared with the system's file cache: they are not counted.
    template <class Run>
    std::uint64_t peakAbove(Run&& run) {
        return servertest::peakAbove("RssAnon", std::forward<Run>(run));
    }

    servertest::LocalService service_{{dataservice::server::volatileblob::VolatileBlobApiServlet::api(),
                                       dataservice::server::blob::v2::ByKeyApiServlet::api()},
                                      {"cat"}};
};

const std::string volatilePath = "/volatile-blob/v1/catalogs/cat/layers/vol/data/big";
const std::string objectPath = "/blobstore/v2/catalogs/cat/layers/obj/keys/big";

// A chunked body is stored as it arrives, never gathered whole first: the memory it takes is far below its size.
TEST_F(BlobMemoryTest, ChunkedUploadsAreStoredAsTheyArrive) {
    struct Case {
        std::string path;
        std::uint64_t size;
    };
    const std::vector<Case> cases = {{volatilePath, 128 * MiB},
                                     {objectPath, dataservice::server::blob::v2::ByKeyApiServlet::MAX_BODY_BYTES}};
    auto http = client();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        int status = 0;
        const auto added = peakAbove([&] {
            const auto put = putPattern(http, test.path, test.size, 3, true);
            status = put ? put->status : -1;
        });
        ASSERT_EQ(status, 200);
        EXPECT_LT(added, test.size / 2) << added / MiB << " MiB for " << test.size / MiB << " MiB";
        const auto got = servertest::getPattern(http, test.path, 3);
        EXPECT_EQ(got.received, test.size);
        EXPECT_TRUE(got.matches);
    }
}

// Slow readers of one large blob or single-part object are sent it as they take it: none of them holds it whole.
TEST_F(BlobMemoryTest, SlowReadersDoNotHoldTheWholeBlob) {
    struct Case {
        std::string path;
        std::uint64_t size;
    };
    const std::vector<Case> cases = {{objectPath, dataservice::server::blob::v2::ByKeyApiServlet::MAX_BODY_BYTES},
                                     {volatilePath, 128 * MiB}};
    constexpr int readers = 4;
    auto http = client();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        ASSERT_EQ(putPattern(http, test.path, test.size, 5, false)->status, 200);
        const auto added = peakAbove([&] {
            std::vector<std::unique_ptr<qev::test::RawConnection>> connections;
            for (int i = 0; i < readers; ++i) {
                connections.push_back(std::make_unique<qev::test::RawConnection>(service_.service().port()));
                ASSERT_TRUE(connections.back()->send("GET " + test.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
            }
            // Each reader takes the head and the first bytes, then nothing more for a while: the server waits with
            // what it has read of the blob.
            for (auto& connection : connections) {
                const auto first = connection->receiveAtLeast(64 * 1024, 60000);
                ASSERT_EQ(first.rfind("HTTP/1.1 200 ", 0), 0u) << first.substr(0, 200);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        EXPECT_LT(added, test.size / 2) << added / MiB << " MiB for " << readers << " readers of " << test.size / MiB
                                        << " MiB";
    }
}

// The body of an answer whose head the connection received first, taken in full and checked against the pattern.
struct ReadBody {
    std::uint64_t received = 0;
    bool matches = true;
};

ReadBody drain(qev::test::RawConnection& connection, std::string first, std::uint64_t size, std::uint64_t seed) {
    ReadBody body;
    const auto head = first.find("\r\n\r\n");
    if (head == std::string::npos) return body;
    std::string bytes = first.substr(head + 4);
    while (true) {
        for (std::size_t i = 0; i < bytes.size() && body.matches; ++i) {
            body.matches = bytes[i] == servertest::patternByte(body.received + i, seed);
        }
        body.received += bytes.size();
        if (body.received >= size) return body;
        bytes = connection.receiveAtLeast(1, 60000);
        if (bytes.empty()) return body;
    }
}

// The volatile-blob and object APIs of a service whose catalogs are in memory (made through its configuration API):
// the volatile layer "vol" and the objectstore layer "obj" of catalog "mem".
class MemoryModeBlobTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!processMemory("RssAnon")) GTEST_SKIP() << "no memory figures here";
        if (qev::test::Sanitized) GTEST_SKIP() << "a sanitizer's allocator keeps freed memory aside";
        const std::string layer = R"({"name": "%", "summary": "s", "description": "d", "layerType": "%",
            "volume": {"volumeType": "%"}, "contentType": "application/octet-stream",
            "partitioning": {"scheme": "generic"}, "id": "%"})";
        const auto layerOf = [&](const std::string& id, const std::string& type, const std::string& volume) {
            std::string text = layer;
            for (const auto& value : {id, type, volume, id}) text.replace(text.find('%'), 1, value);
            return text;
        };
        const auto made = client().Post(
            "/config/v1/catalogs",
            R"({"id": "mem", "name": "mem", "summary": "s", "description": "d", "layers": [)" +
                layerOf("vol", "volatile", "volatile") + ", " + layerOf("obj", "objectstore", "durable") + "]}",
            "application/json");
        ASSERT_TRUE(made);
        ASSERT_LT(made->status, 300) << made->body;
    }

    httplib::Client client() { return service_.client(); }

    servertest::LocalService service_{{dataservice::server::config::ConfigApiServlet::api(),
                                       dataservice::server::volatileblob::VolatileBlobApiServlet::api(),
                                       dataservice::server::blob::v2::ByKeyApiServlet::api()},
                                      {},
                                      [](servertest::LocalService::Config& config) { config.memoryMode = true; }};
};

// Slow readers of a catalog in memory are sent the blob piece by piece as they take it, with no copy of it and no
// read held: a write that replaces it is answered while they wait, and each gets the blob stored when it began.
TEST_F(MemoryModeBlobTest, SlowReadersTakeNoCopyAndHoldUpNoWriter) {
    const std::vector<std::string> paths = {"/volatile-blob/v1/catalogs/mem/layers/vol/data/big",
                                            "/blobstore/v2/catalogs/mem/layers/obj/keys/big"};
    const std::uint64_t size = 48 * MiB;
    constexpr int readers = 4;
    auto http = client();
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        const auto put = putPattern(http, path, size, 5, false);
        ASSERT_TRUE(put) << httplib::to_string(put.error());
        ASSERT_EQ(put->status, 200) << put->body;
        std::vector<std::unique_ptr<qev::test::RawConnection>> connections;
        std::vector<std::string> firsts;
        const auto added = servertest::peakAbove("RssAnon", [&] {
            for (int i = 0; i < readers; ++i) {
                connections.push_back(std::make_unique<qev::test::RawConnection>(service_.service().port()));
                ASSERT_TRUE(connections.back()->send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
            }
            for (auto& connection : connections) {
                firsts.push_back(connection->receiveAtLeast(64 * 1024, 60000));
                ASSERT_EQ(firsts.back().rfind("HTTP/1.1 200 ", 0), 0u) << firsts.back().substr(0, 200);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        EXPECT_LT(added, 64 * MiB) << added / MiB << " MiB for " << readers << " readers of " << size / MiB << " MiB";
        // While every reader waits in the middle of the body.
        const auto replaced = putPattern(http, path, MiB + 1, 6, false);
        ASSERT_TRUE(replaced);
        EXPECT_EQ(replaced->status, 200) << replaced->body;
        for (std::size_t i = 0; i < connections.size(); ++i) {
            const auto body = drain(*connections[i], firsts[i], size, 5);
            EXPECT_EQ(body.received, size);
            EXPECT_TRUE(body.matches);
        }
        const auto got = servertest::getPattern(http, path, 6);
        EXPECT_EQ(got.received, MiB + 1);
        EXPECT_TRUE(got.matches);
    }
}

}  // namespace

}  // namespace blob_memory_test
