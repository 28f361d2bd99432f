// A catalog deleted over the configuration API while a slow reader still reads one of its blobs, on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/server/config/ConfigApiServlet.h"
#include "platform/data/local/dataservice/server/volatileblob/VolatileBlobApiServlet.h"
#include "platform/data/local/server/StreamedBodies.h"
#include "support/Polling.h"

namespace catalog_deletion_test {

namespace {

using namespace ostrel::platform::data::local;
using dataservice::db::blob::PieceBytes;
using dataservice::db::model::Config;
using servertest::getPattern;
using servertest::putPattern;

std::string blobPath(const std::string& catalog, const std::string& handle) {
    return "/volatile-blob/v1/catalogs/" + catalog + "/layers/vol/data/" + handle;
}

// The configuration and volatile-blob APIs over the catalogs "cat" and "cat2", each with the volatile layer "vol".
class CatalogDeletionTest : public ::testing::Test {
protected:
    CatalogDeletionTest()
        : service_({dataservice::server::config::ConfigApiServlet::api(),
                    dataservice::server::volatileblob::VolatileBlobApiServlet::api()},
                   {},
                   [this](dataservice::server::LocalDataServiceConfig& config) {
                       folder_ = config.localDirectory;
                       Config::LayerFields fields;
                       fields.id = "vol";
                       fields.name = "vol";
                       fields.contentType = "application/octet-stream";
                       fields.layerType = Config::LayerType::Volatile;
                       std::vector<Config::Layer> layers;
                       layers.emplace_back(fields);
                       for (const auto* id : {"cat", "cat2"}) servertest::writeCatalogFile(folder_, id, layers);
                   }),
          config_(service_.service().port()) {}

    std::filesystem::path folder_;
    servertest::LocalService service_;
    configtest::ConfigClient config_;
};

// The deletion closes the catalog once its reader is done, and meanwhile holds up no request to another catalog: one
// is answered while the reader waits in the middle of the body. The reader gets its blob whole, and the catalog's
// files go after it.
TEST_F(CatalogDeletionTest, AnotherCatalogIsServedWhileADeletedOneWaitsForItsReader) {
    auto http = service_.client();
    const std::uint64_t size = 24 * PieceBytes + 5;
    ASSERT_EQ(putPattern(http, blobPath("cat", "big"), size, 1, false)->status, 200);
    ASSERT_EQ(http.Put(blobPath("cat2", "small"), "small", "application/octet-stream")->status, 200);

    auto reader = service_.client();
    // A small receive buffer: the server cannot send much of the body ahead of what the reader takes.
    reader.set_socket_options([](socket_t socket) {
        const int bytes = 256 * 1024;
        setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
    });
    const auto files = [&] { return std::filesystem::exists(folder_ / "cat.db") ? "files kept" : "files gone"; };
    std::vector<std::string> order;
    std::optional<httplib::Result> deletion;
    const auto got = getPattern(reader, blobPath("cat", "big"), 1, [&](std::uint64_t received) {
        if (deletion || received < PieceBytes) return;
        deletion.emplace(config_.del(configtest::catalogPath("cat")));
        // Gone from the catalogs: its close waits for this reader from now on.
        EXPECT_TRUE(support::pollUntil([&] {
            const auto head = http.Head(configtest::catalogPath("cat"));
            return head && head->status == 404;
        }));
        const auto other = http.Get(blobPath("cat2", "small"));
        order.push_back("other catalog answered " + (other ? std::to_string(other->status) + " " + other->body : "-") +
                        ", " + files());
    });
    order.push_back("reader done");
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.received, size);
    EXPECT_TRUE(got.matches);

    ASSERT_TRUE(deletion);
    const auto done = config_.finish(*deletion);
    ASSERT_TRUE(done);
    EXPECT_EQ(configtest::text(boost::json::parse(done->body), "status"), "success") << done->body;
    order.push_back(std::string("deletion done, ") + files());
    EXPECT_EQ(order, (std::vector<std::string>{"other catalog answered 200 small, files kept", "reader done",
                                               "deletion done, files gone"}));
    for (const auto* name : {"cat.db", "cat.db-wal", "cat.db-shm"}) {
        EXPECT_FALSE(std::filesystem::exists(folder_ / name)) << name;
    }
    EXPECT_EQ(http.Get(blobPath("cat", "big"))->status, 404);
    EXPECT_EQ(http.Get(blobPath("cat2", "small"))->body, "small");
}

}  // namespace

}  // namespace catalog_deletion_test
