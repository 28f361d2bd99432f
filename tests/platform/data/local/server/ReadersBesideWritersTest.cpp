#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/local/common/db/WriteScopes.h"
#include "platform/data/local/dataservice/db/FolderDsMount.h"
#include "platform/data/local/dataservice/db/blob/ReaderLocks.h"
#include "platform/data/local/dataservice/db/blob/VolatileBlobApi.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/server/blob/BlobApiServlet.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiServlet.h"
#include "platform/data/local/dataservice/server/volatileblob/VolatileBlobApiServlet.h"
#include "platform/data/local/server/BuiltStore.h"
#include "platform/data/local/server/HeldWrite.h"
#include "platform/data/local/server/LargeBlobKinds.h"
#include "support/Polling.h"

namespace readers_beside_writers_test {

namespace {

using namespace ostrel::platform::data::local;
using dataservice::db::CatalogDatabase;
using servertest::HeldWrite;
using servertest::PiecedBytes;
using servertest::piecedKinds;
using servertest::wholeAnswer;

// The volatile-blob, blob and object APIs of a local service whose catalog "cat", a file or in memory, has the
// layers of the pieced kinds and a volatile layer "other"; with the service's own database of the catalog.
class ServedCatalog {
public:
    explicit ServedCatalog(bool inMemory)
        : service_(
              {dataservice::server::volatileblob::VolatileBlobApiServlet::api(),
               dataservice::server::blob::BlobApiServlet::api(), dataservice::server::blob::v2::ByKeyApiServlet::api()},
              {},
              [&](servertest::LocalService::Config& config) {
                  config.memoryMode = inMemory;
                  if (!inMemory) servertest::writeCatalogFile(config.localDirectory, "cat", layers());
                  file_ = config.localDirectory / "cat.db";
              },
              built_.builder()) {
        const auto store = built_.get();
        if (!inMemory) {
            catalog_ = store->apply("cat");
            return;
        }
        catalog_ = store->put("cat");
        dataservice::db::config::ConfigApi(*catalog_).initializeConfiguration(
            dataservice::db::model::Config::CatalogInfo{"cat", "s", "d", std::nullopt}, layers());
    }

    std::string url() { return service_.service().url(); }
    CatalogDatabase& catalog() { return *catalog_; }
    const std::filesystem::path& file() const { return file_; }

private:
    static std::vector<dataservice::db::model::Config::Layer> layers() {
        auto all = servertest::piecedLayers();
        all.push_back(servertest::octetLayer("other", dataservice::db::model::Config::LayerType::Volatile));
        return all;
    }

    servertest::BuiltStore built_;
    std::filesystem::path file_;
    servertest::LocalService service_;
    std::shared_ptr<CatalogDatabase> catalog_;
};

// A pieced blob of every kind at "read" in the served catalog.
class PiecedBlobsServed : public ::testing::Test {
protected:
    explicit PiecedBlobsServed(bool inMemory) : served_(inMemory) {}

    void SetUp() override {
        ASSERT_EQ(servertest::putEveryKind(served_.url(), "cat", "read"), std::vector<int>(piecedKinds().size(), 200));
    }

    ServedCatalog served_;
};

// The catalog in a file.
class ReadersBesideWriters : public PiecedBlobsServed {
protected:
    ReadersBesideWriters() : PiecedBlobsServed(false) {}
};

// While a connection of another (the test's own) holds the catalog file's write lock, a GET of a pieced blob of each
// kind is answered whole before that lets go: a reader writes nothing.
TEST_F(ReadersBesideWriters, PiecedBlobsAreReadWholeWhileAnotherConnectionHoldsTheWriteLock) {
    servertest::HeldWriteLock lock(served_.file());
    ASSERT_EQ(lock.failure(), "");
    const auto got = servertest::getEveryKind(served_.url(), "cat", "read");
    EXPECT_TRUE(lock.letGo()) << "the lock's guard ran out before the reads ended";
    EXPECT_EQ(servertest::outcomes(got), servertest::wholeForEveryKind());
}

// A hundred GETs of pieced blobs with no writer beside them leave the catalog file and its log byte for byte as they
// were.
TEST_F(ReadersBesideWriters, ReadsWithNoWriterLeaveTheFileAndItsLogAsTheyWere) {
    const auto log = std::filesystem::path(served_.file().string() + "-wal");
    const auto file = servertest::readBytes(served_.file().string());
    const auto logged = servertest::readBytes(log.string());
    auto client = servertest::guardedClient(served_.url());
    for (int i = 0; i < 100; ++i) {
        const auto& kind = piecedKinds()[static_cast<std::size_t>(i) % piecedKinds().size()];
        const auto got = servertest::getPattern(client, kind.path("cat", "read"), kind.seed);
        ASSERT_EQ(servertest::outcome(got), wholeAnswer(PiecedBytes)) << "GET " << i << " of the " << kind.name;
    }
    EXPECT_TRUE(servertest::readBytes(served_.file().string()) == file) << "the catalog file changed";
    EXPECT_TRUE(servertest::readBytes(log.string()) == logged) << "its log changed";
}

// A write that deletes a part of the catalog other than the blobs read, to be held inside its transaction.
struct HeldDeletion {
    std::string name;
    std::string stored;  // a pieced volatile blob that the deletion takes: its GET answers 404 after the commit
    std::uint64_t size;
    std::function<void(CatalogDatabase&)> change;
};

const std::vector<HeldDeletion>& heldDeletions() {
    static const std::vector<HeldDeletion> deletions = {
        {"the delete of a volatile blob of many pieces", "/volatile-blob/v1/catalogs/cat/layers/vol/data/many",
         32 * dataservice::db::blob::PieceBytes + 5,
         [](CatalogDatabase& catalog) {
             if (!dataservice::db::blob::VolatileBlobApi(catalog).remove("vol", "many")) {
                 throw std::runtime_error("no blob to delete");
             }
         }},
        {"the delete of another layer", "/volatile-blob/v1/catalogs/cat/layers/other/data/gone", PiecedBytes,
         [](CatalogDatabase& catalog) { dataservice::db::config::ConfigApi(catalog).deleteLayer("other"); }},
    };
    return deletions;
}

// The catalog in a file or in memory (the parameter: whether in memory).
class ReadersBesideHeldWrites : public PiecedBlobsServed, public ::testing::WithParamInterface<bool> {
protected:
    ReadersBesideHeldWrites() : PiecedBlobsServed(GetParam()) {}
};

// While a write of the service itself that deletes is held inside its transaction, a GET of a pieced blob of each
// kind is answered whole: in a file before the write commits, since a reader waits for no writer; in memory, where the
// write holds the tables it changed until its commit, with the version committed once the write ends.
TEST_P(ReadersBesideHeldWrites, PiecedBlobsAreReadWholeWhileADeletionOfTheServiceIsHeldInItsTransaction) {
    const bool inMemory = GetParam();
    auto client = servertest::guardedClient(served_.url());
    for (const auto& deletion : heldDeletions()) {
        SCOPED_TRACE(deletion.name);
        const auto stored = servertest::putPattern(client, deletion.stored, deletion.size, 9, false);
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->status, 200) << stored->body;
        HeldWrite held(served_.catalog(), deletion.change);
        ASSERT_TRUE(held.inside()) << held.letGo();
        std::vector<servertest::PatternAnswer> got;
        if (inMemory) {
            auto reading =
                std::async(std::launch::async, [&] { return servertest::getEveryKind(served_.url(), "cat", "read"); });
            // The readers meet the held write first (most likely: nothing below depends on it).
            reading.wait_for(std::chrono::milliseconds(300));
            EXPECT_EQ(held.letGo(), "");
            got = reading.get();
        } else {
            got = servertest::getEveryKind(served_.url(), "cat", "read");
            EXPECT_EQ(held.letGo(), "");
        }
        EXPECT_EQ(servertest::outcomes(got), servertest::wholeForEveryKind());
        const auto gone = client.Get(deletion.stored);
        ASSERT_TRUE(gone);
        EXPECT_EQ(gone->status, 404) << gone->body;
    }
}

// While the deletion of an objectstore layer is held inside its transaction, every GET of one of its objects begun
// meanwhile is answered at once: whole in a file, where a reader waits for no writer and the deletion leaves the parts
// in place for their readers; in memory, where the deletion holds the tables it changed until its commit, whole or
// (once it committed) 404. None waits for the deletion's keys or gets a conflict. Once it committed, every object is
// gone.
TEST_P(ReadersBesideHeldWrites, ObjectsOfALayerWhoseDeletionIsHeldInItsTransactionAreReadWholeOrNotFound) {
    const bool inMemory = GetParam();
    const auto& kind = piecedKinds()[2];
    auto client = servertest::guardedClient(served_.url());
    std::vector<std::string> keys{"read"};
    for (int i = 0; i < 4; ++i) {
        keys.push_back("k" + std::to_string(i));
        const auto stored =
            servertest::putPattern(client, kind.path("cat", keys.back()), PiecedBytes, kind.seed, false);
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->status, 200) << stored->body;
    }
    HeldWrite held(
        served_.catalog(),
        [](CatalogDatabase& catalog) { dataservice::db::config::ConfigApi(catalog).deleteLayer("obj"); }, true);
    ASSERT_TRUE(held.inside()) << held.letGo();
    const auto readAll = [&] {
        std::vector<std::string> got;
        auto reader = servertest::guardedClient(served_.url());
        for (int round = 0; round < 2; ++round) {
            for (const auto& key : keys) {
                got.push_back(servertest::outcome(servertest::getPattern(reader, kind.path("cat", key), kind.seed)));
            }
        }
        return got;
    };
    std::vector<std::string> got;
    if (inMemory) {
        auto reading = std::async(std::launch::async, readAll);
        reading.wait_for(std::chrono::milliseconds(300));
        EXPECT_EQ(held.letGo(), "");
        got = reading.get();
    } else {
        got = readAll();
        EXPECT_EQ(held.letGo(), "");
    }
    for (const auto& answer : got) {
        if (inMemory && answer.rfind("404", 0) == 0) continue;
        EXPECT_EQ(answer, wholeAnswer(PiecedBytes));
    }
    for (const auto& key : keys) {
        const auto gone = client.Get(kind.path("cat", key));
        ASSERT_TRUE(gone);
        EXPECT_EQ(gone->status, 404) << gone->body;
    }
    // No reader is left: the parts are collected.
    EXPECT_TRUE(::support::pollUntil([&] {
        return served_.catalog().run<std::int64_t>([](common::db::Connection& connection) {
            std::int64_t rows = 0;
            connection.query("SELECT COUNT(*) FROM \"DURABLE_VOLUME_PART\"", {},
                             [&](SQLite::Statement& row) { rows = row.getColumn(0).getInt64(); });
            return rows;
        }) == 0;
    }));
}

// A GET of an object that has begun its body before the deletion of its layer, and reads on once the deletion has
// committed, gets the whole object, in a file and in memory: the deletion leaves the parts in place for their reader.
// The reader takes little ahead of what it read, so that most of the body is still to be read from the catalog then.
TEST_P(ReadersBesideHeldWrites, AnObjectReadAcrossTheCommitOfItsLayersDeletionIsReadWhole) {
    const auto& kind = piecedKinds()[2];
    constexpr std::uint64_t size = 32 * dataservice::db::blob::PieceBytes + 5;
    auto client = servertest::guardedClient(served_.url());
    const auto stored = servertest::putPattern(client, kind.path("cat", "large"), size, kind.seed, false);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->status, 200) << stored->body;
    auto reader = servertest::guardedClient(served_.url());
    servertest::receiveLittleAhead(reader);
    std::optional<std::string> deletion;
    const auto got =
        servertest::getWithPause(reader, kind.path("cat", "large"), kind.seed, dataservice::db::blob::PieceBytes, [&] {
            try {
                dataservice::db::config::ConfigApi(served_.catalog()).deleteLayer("obj");
                deletion = "";
            } catch (const std::exception& e) {
                deletion = e.what();
            }
        });
    EXPECT_EQ(deletion, std::optional<std::string>("")) << "the deletion ran to its commit midway";
    EXPECT_EQ(servertest::outcome(got), wholeAnswer(size));
    const auto gone = client.Get(kind.path("cat", "large"));
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status, 404) << gone->body;
}

// A read held by a deletion past the lock bound of its catalog (a clock that moves only with the pauses of the
// service's database, so that no test waits for it) is answered 409 before its body, naming what the client asked
// for: an object by its key and layer, whole or in a range, a run of blob pieces by its data handle.
TEST(ReadersHeldByADeletion, TheConflictPastTheLockBoundNamesWhatTheClientAskedFor) {
    struct Moved {
        std::atomic<std::int64_t> millis{0};
    };
    const auto moved = std::make_shared<Moved>();
    std::promise<std::shared_ptr<dataservice::db::CatalogMount>> built;
    servertest::LocalService service(
        {dataservice::server::volatileblob::VolatileBlobApiServlet::api(),
         dataservice::server::blob::BlobApiServlet::api(), dataservice::server::blob::v2::ByKeyApiServlet::api()},
        {},
        [](servertest::LocalService::Config& config) {
            servertest::writeCatalogFile(config.localDirectory, "cat", servertest::piecedLayers());
        },
        [&built, moved](const servertest::LocalService::Config& config) {
            common::db::engine::DatabaseSettings settings;
            settings.lockDeadline = std::chrono::milliseconds(30000);
            settings.now = [moved] {
                return std::chrono::steady_clock::now() + std::chrono::milliseconds(moved->millis.load());
            };
            settings.sleep = [moved](std::chrono::milliseconds pause) { moved->millis += pause.count(); };
            auto store = std::make_shared<dataservice::db::FolderDsMount>(config.localDirectory, settings);
            built.set_value(store);
            return store;
        });
    ASSERT_EQ(servertest::putEveryKind(service.service().url(), "cat", "read"),
              std::vector<int>(piecedKinds().size(), 200));
    auto catalog = built.get_future().get()->apply("cat");
    const auto file = service.folder() / "catalogs" / "cat.db";
    dataservice::db::blob::ReaderLocks locks(*catalog);
    struct Case {
        const servertest::PiecedKind& kind;
        std::string range;
        std::string asked;
    };
    const auto& kinds = piecedKinds();
    for (const auto& c : {Case{kinds[0], "", "the blob read"}, Case{kinds[1], "", "the blob read"},
                          Case{kinds[2], "", "the object read of layer obj"},
                          Case{kinds[2], "bytes=5-", "the object read of layer obj"}}) {
        SCOPED_TRACE(c.kind.name + (c.range.empty() ? "" : " " + c.range));
        const auto key =
            c.kind.runTable.empty()
                ? locks.ofParts(
                      c.kind.layer,
                      servertest::columnOf(file, "SELECT BLOB_ID FROM METADATA_OBJECT WHERE KEY = 'read'").at(0))
                : locks.ofRun(servertest::runOf(file, c.kind, "read"));
        ASSERT_TRUE(locks.tryDelete(key));
        auto client = servertest::guardedClient(service.service().url());
        const auto answer = client.Get(c.kind.path("cat", "read"),
                                       c.range.empty() ? httplib::Headers{} : httplib::Headers{{"Range", c.range}});
        locks.release(key);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 409);
        EXPECT_EQ(answer->body,
                  R"({"error":"Catalog cat: )" + c.asked + R"( is still held by a write after 30000 ms"})");
        EXPECT_EQ(servertest::outcome(servertest::getPattern(client, c.kind.path("cat", "read"), c.kind.seed)),
                  wholeAnswer(PiecedBytes));
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogs, ReadersBesideHeldWrites, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("InMemory") : std::string("InAFile");
                         });

}  // namespace

}  // namespace readers_beside_writers_test
