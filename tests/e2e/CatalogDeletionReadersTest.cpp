// A catalog deleted by another process, the real binary's `local catalog delete`, while the local service of this
// process streams one of its blobs to a slow reader.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/db/FolderDsMount.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiServlet.h"
#include "platform/data/local/dataservice/server/config/ConfigApiServlet.h"
#include "platform/data/local/dataservice/server/volatileblob/VolatileBlobApiServlet.h"
#include "platform/data/local/server/ServerTestSupport.h"
#include "platform/data/local/server/StreamedBodies.h"
#include "support/Polling.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace catalog_deletion_readers_test {

namespace {

using namespace ostrel::platform::data::local;
using dataservice::db::blob::PieceBytes;
using dataservice::db::model::Config;

// The blobs that a GET streams piece by piece, in the catalog given: a volatile blob and an object by key.
struct Kind {
    const char* name;
    const char* catalog;
    std::string path;
};

const Kind kinds[] = {{"volatile blob", "gone-vol", "/volatile-blob/v1/catalogs/gone-vol/layers/vol/data/big"},
                      {"object by key", "gone-obj", "/blobstore/v2/catalogs/gone-obj/layers/obj/keys/big"}};

const std::string otherPath = "/volatile-blob/v1/catalogs/other/layers/vol/data/small";

// While the reader waits in the middle of the body, the other process deletes the catalog and ends, the service
// answers a GET of another catalog and a 404 for the deleted one; the reader then gets its blob whole.
TEST(CatalogDeletionByAnotherProcess, HoldsUpNoOtherRequestAndTheReaderGetsItsBlobWhole) {
    servertest::LocalService service(
        {dataservice::server::config::ConfigApiServlet::api(),
         dataservice::server::volatileblob::VolatileBlobApiServlet::api(),
         dataservice::server::blob::v2::ByKeyApiServlet::api()},
        {},
        [](servertest::LocalService::Config& config) {
            for (const auto* id : {kinds[0].catalog, kinds[1].catalog, "other"}) {
                servertest::writeCatalogFile(config.localDirectory, id,
                                             {servertest::octetLayer("vol", Config::LayerType::Volatile),
                                              servertest::octetLayer("obj", Config::LayerType::Objectstore)});
            }
        },
        [](const servertest::LocalService::Config& config) {
            // Beyond the server's wait for a client that takes nothing: a close that waited for the reader would
            // answer the other GET only once the server had given up on the reader.
            common::db::engine::DatabaseSettings settings;
            settings.lockDeadline = std::chrono::minutes(10);
            return std::make_shared<dataservice::db::FolderDsMount>(config.localDirectory, settings);
        });
    const auto folder = service.folder() / "catalogs";
    const qev::test::TempDir home;
    qev::test::QevRunner qev = qev::test::QevRunner::fromEnvironment("QEV_BINARY");
    qev.isolatedIn(home.path().string()).env("OSTREL_LOCAL_FOLDER", folder.string());

    auto http = service.client();
    ASSERT_EQ(http.Put(otherPath, "small", "application/octet-stream")->status, 200);
    const std::uint64_t size = 8 * PieceBytes + 5;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_EQ(servertest::putPattern(http, kind.path, size, 1, false)->status, 200);
        auto reader = service.client();
        servertest::receiveLittleAhead(reader);
        std::vector<std::string> order;
        const auto got = servertest::getWithPause(reader, kind.path, 1, PieceBytes, [&] {
            const auto run = qev.run({"local", "catalog", "delete", std::string("zri:local:data:::") + kind.catalog});
            order.push_back("deleted by another process: exit " + std::to_string(run.exitCode) + run.err);
            auto other = std::async(std::launch::async, [&] {
                auto client = service.client();
                const auto answer = client.Get(otherPath);
                return answer ? std::to_string(answer->status) + " " + answer->body : std::string("-");
            });
            if (other.wait_for(support::BackgroundWorkLimit) != std::future_status::ready) {
                order.push_back("the other catalog was not answered while the reader waited");
                return;
            }
            order.push_back("other catalog answered " + other.get());
            order.push_back("deleted catalog answered " + std::to_string(http.Get(kind.path)->status));
        });
        order.push_back(got.status == 200 && got.received == size && got.matches
                            ? "reader got the whole blob"
                            : "reader got " + std::to_string(got.status) + " and " + std::to_string(got.received) +
                                  " bytes");
        EXPECT_EQ(order,
                  (std::vector<std::string>{"deleted by another process: exit 0", "other catalog answered 200 small",
                                            "deleted catalog answered 404", "reader got the whole blob"}));
        for (const auto* extension : {".db", ".db-wal", ".db-shm"}) {
            EXPECT_FALSE(std::filesystem::exists(folder / (std::string(kind.catalog) + extension))) << extension;
        }
    }
    EXPECT_EQ(http.Get(otherPath)->body, "small");
}

}  // namespace

}  // namespace catalog_deletion_readers_test
