// A catalog deleted over the configuration API, or removed beside the service, while a slow reader still reads one of
// its blobs, on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ConfigTestSupport.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/db/FolderDsMount.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiServlet.h"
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

// The kinds of blob that a GET streams piece by piece: a volatile blob of the layer "vol" and an object of the object
// store layer "obj".
struct Kind {
    const char* name;
    std::string (*path)(const std::string& catalog, const std::string& key);
};

std::string objectPath(const std::string& catalog, const std::string& key) {
    return "/blobstore/v2/catalogs/" + catalog + "/layers/obj/keys/" + key;
}

const Kind kinds[] = {{"volatile blob", &blobPath}, {"object by key", &objectPath}};

const std::uint64_t readSize = 8 * PieceBytes + 5;

std::vector<dataservice::server::LocalApi> blobApis() {
    return {dataservice::server::config::ConfigApiServlet::api(),
            dataservice::server::volatileblob::VolatileBlobApiServlet::api(),
            dataservice::server::blob::v2::ByKeyApiServlet::api()};
}

// The service over catalog files of these ids, each with the layers "vol" and "obj", written before it starts; the
// close of a catalog's database waits at most `closeWait` for its running actions.
std::unique_ptr<servertest::LocalService> serviceOver(const std::vector<std::string>& ids,
                                                      std::chrono::milliseconds closeWait) {
    return std::make_unique<servertest::LocalService>(
        blobApis(), std::vector<std::string>{},
        [&](servertest::LocalService::Config& config) {
            for (const auto& id : ids) {
                servertest::writeCatalogFile(config.localDirectory, id,
                                             {servertest::octetLayer("vol", Config::LayerType::Volatile),
                                              servertest::octetLayer("obj", Config::LayerType::Objectstore)});
            }
        },
        [closeWait](const servertest::LocalService::Config& config) {
            common::db::engine::DatabaseSettings settings;
            settings.lockDeadline = closeWait;
            return std::make_shared<dataservice::db::FolderDsMount>(config.localDirectory, settings);
        });
}

std::string catalogFiles(const std::filesystem::path& folder, const std::string& id) {
    return std::filesystem::exists(folder / (id + ".db")) ? "files kept" : "files gone";
}

// What a slow reader of the pattern blob at `path` (put first, `readSize` bytes) got, which ran `midway` once it had
// its first piece, with most of the body still to come.
std::string readWithPause(servertest::LocalService& service, const std::string& path,
                          const std::function<void()>& midway) {
    auto http = service.client();
    const auto put = putPattern(http, path, readSize, 1, false);
    if (!put || put->status != 200) return "no blob put";
    auto reader = service.client();
    servertest::receiveLittleAhead(reader);
    const auto got = servertest::getWithPause(reader, path, 1, PieceBytes, midway);
    if (got.status == 200 && got.received == readSize && got.matches) return "reader got the whole blob";
    return "reader got " + std::to_string(got.status) + " and " + std::to_string(got.received) + " bytes" +
           (got.matches ? "" : " with other bytes");
}

// "<status> <body>" of an answer, "-" for none.
std::string answered(const httplib::Result& answer) {
    return answer ? std::to_string(answer->status) + " " + answer->body : "-";
}

// The deletion is answered while the reader waits in the middle of the body, and however long the reader then takes
// (here beyond the bound of a close's wait for running actions) it gets the blob whole; the catalog's files go once it
// is done.
TEST(CatalogDeletionReaders, AReaderOfADeletedCatalogGetsItsBlobWholePastTheCloseBound) {
    const auto closeWait = std::chrono::milliseconds(100);
    const auto service = serviceOver({"read-vol", "read-obj"}, closeWait);
    const auto folder = service->folder() / "catalogs";
    configtest::ConfigClient config(service->service().port());
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        const auto& kind = kinds[k];
        SCOPED_TRACE(kind.name);
        const std::string id = k == 0 ? "read-vol" : "read-obj";
        std::vector<std::string> order;
        order.push_back(readWithPause(*service, kind.path(id, "big"), [&] {
            const auto done = config.finish(config.del(configtest::catalogPath(id)));
            const auto status = done ? configtest::text(boost::json::parse(done->body), "status") : "-";
            order.push_back("deletion " + status + ", " + catalogFiles(folder, id));
            std::this_thread::sleep_for(5 * closeWait);
        }));
        EXPECT_EQ(order, (std::vector<std::string>{"deletion success, files kept", "reader got the whole blob"}));
        EXPECT_TRUE(support::pollUntil([&] { return catalogFiles(folder, id) == "files gone"; }));
        EXPECT_EQ(service->client().Get(kind.path(id, "big"))->status, 404);
    }
}

// The stores of the local catalogs: the folder, whose catalogs the service finds as files, and memory, where they are
// created first.
struct Store {
    const char* name;
    bool memory;
};

const Store stores[] = {{"folder", false}, {"memory", true}};

// A create of the id of a catalog deleted while a reader of one of its blobs waits in the middle of the body: the
// deletion is not over until that reader is done, so the create is answered, once it has waited as long as a busy
// catalog's write does (the lock deadline, small here), with a conflict that names the catalog. The reader gets its
// blob whole, and once it is done a create of the id makes a new catalog that holds nothing of the old one.
TEST(CatalogDeletionReaders, ACreateOfTheIdOfACatalogStillBeingDeletedIsAConflictAndSucceedsOnceTheReaderIsDone) {
    const auto busyBound = std::chrono::milliseconds(100);
    for (const auto& store : stores) {
        SCOPED_TRACE(store.name);
        const std::string id = "again";
        servertest::LocalService service(
            blobApis(), {},
            [&](servertest::LocalService::Config& config) {
                config.memoryMode = store.memory;
                if (!store.memory) {
                    servertest::writeCatalogFile(config.localDirectory, id,
                                                 {servertest::octetLayer("vol", Config::LayerType::Volatile)});
                }
            },
            [&](const servertest::LocalService::Config& config) -> std::shared_ptr<dataservice::db::CatalogMount> {
                common::db::engine::DatabaseSettings settings;
                settings.lockDeadline = busyBound;
                if (store.memory) return std::make_shared<dataservice::db::MemoryDsMount>(settings);
                return std::make_shared<dataservice::db::FolderDsMount>(config.localDirectory, settings);
            });
        configtest::ConfigClient config(service.service().port());
        const auto create = [&](const std::string& layers) {
            auto client = service.client();
            return client.Post("/config/v1/catalogs", configtest::catalogBody(id, layers), "application/json");
        };
        const auto created = [&](const httplib::Result& answer) {
            const auto done = config.finish(answer);
            return done ? configtest::text(boost::json::parse(done->body), "status") : "-";
        };
        if (store.memory) {
            ASSERT_EQ(created(create(
                          configtest::layerBody("vol", "volatile", R"(,"contentType":"application/octet-stream")"))),
                      "success");
        }
        std::vector<std::string> order;
        // Outside the reader's pause: a create still waiting when the reader goes on is answered after it.
        std::future<std::string> again;
        order.push_back(readWithPause(service, blobPath(id, "big"), [&] {
            const auto deletion = config.finish(config.del(configtest::catalogPath(id)));
            order.push_back("deletion " +
                            (deletion ? configtest::text(boost::json::parse(deletion->body), "status") : "-"));
            again = std::async(std::launch::async, [&] { return answered(create("")); });
            if (again.wait_for(support::BackgroundWorkLimit) != std::future_status::ready) {
                order.push_back("the create was not answered while the reader waited");
                return;
            }
            order.push_back("create answered " + again.get());
        }));
        EXPECT_EQ(order, (std::vector<std::string>{
                             "deletion success",
                             "create answered 409 {\"error\":\"Catalog " + id + " is still being deleted\"}",
                             "reader got the whole blob"}));
        if (again.valid()) again.wait();

        // The end of the deletion follows the reader's end on a thread of the server: until then a create is still
        // the same conflict.
        std::optional<httplib::Result> made;
        EXPECT_TRUE(support::pollUntil([&] {
            made.emplace(create(""));
            return !*made || (*made)->body.find("is still being deleted") == std::string::npos;
        }));
        ASSERT_TRUE(made && *made);
        ASSERT_EQ((*made)->status, 202) << (*made)->body;
        EXPECT_EQ(created(*made), "success");
        EXPECT_EQ(service.client().Get(blobPath(id, "big"))->status, 404);
    }
}

// The ways a catalog goes beside the service: its files removed, or a deletion through another service over the
// folder, which closes and deletes the catalog in its own mount.
struct Removal {
    const char* name;
    void (*remove)(const servertest::LocalService& service, const std::string& id);
};

void removeFiles(const servertest::LocalService& service, const std::string& id) {
    for (const auto* extension : {".db", ".db-wal", ".db-shm"}) {
        std::filesystem::remove(service.folder() / "catalogs" / (id + extension));
    }
}

void deleteThroughAnotherService(const servertest::LocalService& service, const std::string& id) {
    servertest::LocalService other(
        {dataservice::server::config::ConfigApiServlet::api()}, {},
        [&](servertest::LocalService::Config& config) { config.localDirectory = service.folder() / "catalogs"; });
    configtest::ConfigClient config(other.service().port());
    const auto done = config.finish(config.del(configtest::catalogPath(id)));
    ASSERT_TRUE(done);
    EXPECT_EQ(configtest::text(boost::json::parse(done->body), "status"), "success") << done->body;
}

const Removal removals[] = {{"files removed", &removeFiles},
                            {"deleted through another service", &deleteThroughAnotherService}};

// A catalog that goes beside the service while a reader of one of its blobs waits in the middle of the body: the
// request that finds it gone does not wait for that reader (a GET of another catalog is answered, and the catalog
// answers 404, while the reader still waits), and the reader then gets its blob whole from the file it began on.
TEST(CatalogDeletionReaders, ACatalogRemovedBesideTheServiceHoldsUpNoOtherRequestAndItsReaderGetsItsBlobWhole) {
    std::vector<std::string> ids{"other"};
    for (std::size_t i = 0; i < std::size(removals) * std::size(kinds); ++i) ids.push_back("gone-" + std::to_string(i));
    // Beyond the server's wait for a client that takes nothing: a close that waited for the reader would answer the
    // other GET only once the server had given up on the reader.
    const auto service = serviceOver(ids, std::chrono::minutes(10));
    auto http = service->client();
    ASSERT_EQ(http.Put(blobPath("other", "small"), "small", "application/octet-stream")->status, 200);
    std::size_t next = 1;
    for (const auto& removal : removals) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(removal.name) + ", " + kind.name);
            const auto id = ids[next++];
            std::vector<std::string> order;
            order.push_back(readWithPause(*service, kind.path(id, "big"), [&] {
                removal.remove(*service, id);
                auto other = std::async(std::launch::async, [&] {
                    auto client = service->client();
                    return answered(client.Get(blobPath("other", "small")));
                });
                if (other.wait_for(support::BackgroundWorkLimit) != std::future_status::ready) {
                    order.push_back("the other catalog was not answered while the reader waited");
                    return;
                }
                order.push_back("other catalog answered " + other.get());
                order.push_back("removed catalog answered " + std::to_string(http.Get(kind.path(id, "big"))->status));
            }));
            EXPECT_EQ(order, (std::vector<std::string>{"other catalog answered 200 small",
                                                       "removed catalog answered 404", "reader got the whole blob"}));
        }
    }
}

// In memory mode a deleted catalog answers 404 from the moment it is deleted, also while a reader of one of its
// blobs waits in the middle of the body; the reader gets its blob whole, and the catalog made again under its id
// afterwards holds nothing of the old one.
TEST(CatalogDeletionReaders, ADeletedCatalogInMemoryIsNotFoundWhileItsReaderGetsItsBlobWhole) {
    servertest::LocalService service(blobApis(), {},
                                     [](servertest::LocalService::Config& config) { config.memoryMode = true; });
    configtest::ConfigClient config(service.service().port());
    const auto layers = configtest::layerBody("vol", "volatile", R"(,"contentType":"application/octet-stream")") + "," +
                        configtest::layerBody("obj", "objectstore", R"(,"contentType":"application/octet-stream")");
    const auto create = [&](const std::string& id) {
        const auto done = config.finish(config.post("/config/v1/catalogs", configtest::catalogBody(id, layers)));
        ASSERT_TRUE(done);
        ASSERT_EQ(configtest::text(boost::json::parse(done->body), "status"), "success") << done->body;
    };
    auto http = service.client();
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string id = "mem";
        ASSERT_NO_FATAL_FAILURE(create(id));
        std::vector<std::string> order;
        order.push_back(readWithPause(service, kind.path(id, "big"), [&] {
            const auto deletion = config.del(configtest::catalogPath(id));
            // Found until the deletion's job has run.
            std::string answer;
            EXPECT_TRUE(support::pollUntil([&] {
                answer = answered(http.Get(kind.path(id, "big")));
                return answer.rfind("200 ", 0) != 0;
            }));
            order.push_back("deleted catalog answered " + answer);
            const auto done = config.finish(deletion);
            order.push_back("deletion " + (done ? configtest::text(boost::json::parse(done->body), "status") : "-"));
        }));
        EXPECT_EQ(order, (std::vector<std::string>{"deleted catalog answered 404 {\"error\":\"mem does not exist\"}",
                                                   "deletion success", "reader got the whole blob"}));
        ASSERT_NO_FATAL_FAILURE(create(id));
        EXPECT_EQ(http.Get(kind.path(id, "big"))->status, 404);
        const auto again = config.finish(config.del(configtest::catalogPath(id)));
        ASSERT_TRUE(again);
        EXPECT_EQ(configtest::text(boost::json::parse(again->body), "status"), "success") << again->body;
    }
}

}  // namespace

}  // namespace catalog_deletion_test
