#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "base/fs/RangeLockFile.h"
#include "platform/data/local/dataservice/db/blob/ReaderLocks.h"
#include "platform/data/local/dataservice/db/blob/RetiredRows.h"
#include "platform/data/local/dataservice/db/blob/StorageTestSupport.h"
#include "platform/data/local/dataservice/db/blob/VolatileBlobApi.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByIdApi.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByKeyApi.h"
#include "support/Polling.h"
#include "support/QuotaFileLayer.h"

using namespace storage_test;

namespace {

using ds::blob::PieceBytes;
using ds::blob::RetiredRows;
using ds::blob::VolatileBlobApi;

// The settings of a catalog whose steady clock moves only as the test moves `now`.
engine::DatabaseSettings steppedBy(std::atomic<std::chrono::steady_clock::rep>& now) {
    engine::DatabaseSettings settings;
    settings.now = [&now] { return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(now)); };
    return settings;
}

db::Bytes filled(std::size_t size, int seed) {
    db::Bytes out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::byte>(i * 13 + static_cast<std::size_t>(seed));
    return out;
}

// A collection that fails (here refused by a trigger of the file, as a damaged page would refuse it) is not tried
// again by every write after it: the next try waits for a pause that doubles with each failure in a row, and once the
// cause is gone the rows go. The catalog's collecting thread tries it, whether or not anything writes.
TEST(RetiredRowsTest, AFailedCollectionIsTriedAgainOnlyAfterAPauseThatGrows) {
    TempFolder folder;
    const auto path = folder.file("catalog.db");
    std::atomic<std::chrono::steady_clock::rep> now{0};
    auto database = openFile(path, steppedBy(now));
    addLayer(*database, "t", "volatile");
    auto& retired = database->retired();
    // The collecting thread looks at the clock again once asked.
    const auto later = [&](std::chrono::seconds by) {
        now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(by).count();
        retired.collectAside(false);
        retired.settle();
    };
    // Only a collection deletes the note of a retired run.
    exec(*database,
         "CREATE TRIGGER \"TEST_REFUSES_COLLECTION\" BEFORE DELETE ON \"BLOB_PIECE_KEPT\" BEGIN SELECT "
         "RAISE(ABORT, 'refused'); END");
    VolatileBlobApi api(*database);
    api.put("t", "h", filled(2 * PieceBytes + 1, 1));
    // The replace retires the former run; the collection after it fails.
    api.put("t", "h", filled(2 * PieceBytes + 1, 2));
    EXPECT_EQ(retired.collections(), 1u);
    EXPECT_EQ(retired.failedCollections(), 1u);
    const auto smallWrites = [&](int n) {
        for (int i = 0; i < n; ++i) api.put("t", "small-" + std::to_string(i), filled(16, i));
        retired.settle();
    };
    smallWrites(10);
    EXPECT_EQ(retired.collections(), 1u) << "the writes after a failed collection each tried it again";
    // Past the first pause it is tried once more; the pause after a second failure is twice as long.
    later(RetiredRows::failurePause);
    smallWrites(3);
    EXPECT_EQ(retired.collections(), 2u);
    EXPECT_EQ(retired.failedCollections(), 2u);
    later(RetiredRows::failurePause);
    smallWrites(3);
    EXPECT_EQ(retired.collections(), 2u);
    exec(*database, "DROP TRIGGER \"TEST_REFUSES_COLLECTION\"");
    later(RetiredRows::failurePause);
    EXPECT_EQ(retired.collections(), 3u);
    EXPECT_EQ(retired.failedCollections(), 2u);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE_KEPT"), 0);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE"), 3);
    database->close();
}

// A blob whose parts cannot be deleted (here refused by a trigger of the file, as a damaged page would refuse them)
// is set aside and told once: the blobs retired after it still go, and it is tried again on its own after its pause.
TEST(RetiredRowsTest, ABlobWhoseRowsCannotGoIsSetAsideAndTheOthersStillGo) {
    TempFolder folder;
    std::atomic<std::chrono::steady_clock::rep> now{0};
    auto database = openFile(folder.file("catalog.db"), steppedBy(now));
    addLayer(*database, "o", "objectstore");
    auto& retired = database->retired();
    ds::objectstore::BlobByIdApi byId(*database);
    ds::objectstore::BlobByKeyApi byKey(*database, byId, [] { return std::chrono::system_clock::now(); });
    const auto put = [&](const std::string& key, int seed) {
        byKey.put("o", key, filled(64, seed), "application/octet-stream", std::nullopt, std::nullopt);
    };
    put("stuck", 0);
    const auto stuck = byKey.getMetadata("o", "stuck").blobId;
    exec(*database,
         "CREATE TRIGGER \"TEST_REFUSES_PARTS\" BEFORE DELETE ON \"DURABLE_VOLUME_PART\" WHEN OLD.\"ID\" = '" + stuck +
             "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ::testing::internal::CaptureStderr();
    put("stuck", 1);
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 10; ++i) put("k" + std::to_string(i), round);
    }
    // A layer's deletion, collected on the catalog's thread, passes it by too.
    addLayer(*database, "gone", "objectstore");
    for (int i = 0; i < 40; ++i) {
        byKey.put("gone", "g" + std::to_string(i), filled(64, i), "application/octet-stream", std::nullopt,
                  std::nullopt);
    }
    ds::config::ConfigApi(*database).deleteLayer("gone");
    retired.settle();
    const auto told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(strings(*database, "SELECT ID FROM DURABLE_VOLUME_PART_KEPT"), std::vector<std::string>{stuck});
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART"), 12);
    std::size_t notices = 0;
    for (auto at = told.find(stuck); at != std::string::npos; at = told.find(stuck, at + 1)) ++notices;
    EXPECT_EQ(notices, 1u) << told;
    EXPECT_NE(told.find("PRAGMA integrity_check"), std::string::npos) << told;
    // Once the cause is gone it goes after its pause, with no write.
    exec(*database, "DROP TRIGGER \"TEST_REFUSES_PARTS\"");
    now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(RetiredRows::failurePause).count();
    retired.collectAside(false);
    retired.settle();
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_KEPT"), 0);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART"), 11);
    database->close();
}

// A catalog that goes while the collection that a read's end started runs ends that collection (after its batch)
// before it is gone: no thread of the catalog outlives it. What the collection left stays noted, and the next start
// collects it.
TEST(RetiredRowsTest, ACatalogThatGoesEndsTheCollectionOfAReadsEndAndTheNextStartCollectsWhatItLeft) {
    TempFolder folder;
    const auto path = folder.file("catalog.db");
    auto database = openFile(path);
    addLayer(*database, "t", "volatile");
    const auto second = filled(2 * PieceBytes + 9, 2);
    {
        VolatileBlobApi api(*database);
        const auto first = filled(3 * PieceBytes + 5, 1);
        api.put("t", "h", first);
        auto opened = api.open("t", "h");
        ASSERT_TRUE(opened);
        ASSERT_TRUE(opened->second->next());
        // Retired for the reader, which holds the run.
        api.put("t", "h", second);
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE_KEPT"), 1);
        // Another process writes: the collection that the read's end starts waits for the file's write lock.
        SQLite::Database holder(path, SQLite::OPEN_READWRITE);
        holder.exec("BEGIN IMMEDIATE");
        opened.reset();
        ASSERT_TRUE(::support::pollUntil([&] { return database->retired().collections() > 0; },
                                         ::support::BackgroundWorkLimit, std::chrono::milliseconds(1)));
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            holder.exec("COMMIT");
        });
        const std::weak_ptr<ds::CatalogDatabase> watched = database;
        database.reset();
        EXPECT_TRUE(watched.expired()) << "the collection's thread still holds the catalog after it went";
        release.join();
    }
    database = openFile(path);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE_KEPT"), 1);
    ds::maintenance::MaintenanceApi(*database).collectUnnamedBlobs(std::chrono::hours(24), std::chrono::hours(24));
    database->retired().settle();
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE_KEPT"), 0);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE"), 3);
    EXPECT_EQ(VolatileBlobApi(*database).getOption("t", "h"), std::optional<db::Bytes>(second));
    database->close();
}

// `objects` objects of `size` bytes under "k/<n>" in the object store layer, in one transaction.
void putObjects(ds::CatalogDatabase& database, const std::string& layer, int objects, std::size_t size) {
    ds::objectstore::BlobByIdApi byId(database);
    ds::objectstore::BlobByKeyApi byKey(database, byId, [] { return std::chrono::system_clock::now(); });
    const auto content = filled(size, 7);
    // The writes of the loop join the transaction.
    database.write<void>([&](db::Connection&) {
        for (int i = 0; i < objects; ++i) {
            byKey.put(layer, "k/" + std::to_string(i), content, "application/octet-stream", std::nullopt, std::nullopt);
        }
    });
}

// Parts of `blobs` blobs of 1 KiB of the layer `layer`, retired as a layer's deletion leaves them (its row gone, the
// parts noted), written beside the catalog as a process whose collection was cut short left them.
void leaveRetiredParts(const std::string& path, const std::string& layer, int blobs) {
    SQLite::Database raw(path, SQLite::OPEN_READWRITE);
    raw.exec("BEGIN");
    SQLite::Statement parts(raw,
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) INSERT INTO "
                            "DURABLE_VOLUME_PART (LAYER, ID, PART_NUMBER, PART_DATA) SELECT ?, printf('b%07d', i), 0, "
                            "zeroblob(1024) FROM n");
    parts.bind(1, blobs);
    parts.bind(2, layer);
    parts.exec();
    SQLite::Statement notes(raw,
                            "INSERT INTO DURABLE_VOLUME_PART_KEPT (LAYER, ID) SELECT DISTINCT LAYER, ID FROM "
                            "DURABLE_VOLUME_PART WHERE LAYER = ?");
    notes.bind(1, layer);
    notes.exec();
    raw.exec("COMMIT");
}

// A start beside rows that another process's collection left (here 100,000 parts of a deleted layer) runs no batch
// of their collection on its own thread: a short command's work and a server's first answer do not wait for them.
// A short command's end leaves them noted for a later process, as they were not its own; a server collects them all
// on the catalog's thread, with no write.
TEST(RetiredRowsTest, AStartBesideWhatAnotherProcessLeftServesAtOnceAndItsThreadCollectsIt) {
    TempFolder folder;
    const auto path = folder.file("catalog.db");
    constexpr int left = 100'000;
    {
        auto database = openFile(path);
        addLayer(*database, "o", "objectstore");
        addLayer(*database, "t", "volatile");
        database->close();
    }
    leaveRetiredParts(path, "gone", left);
    const auto kept = [](ds::CatalogDatabase& database) {
        return count(database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_KEPT");
    };
    const auto start = [&] {
        auto database = openFile(path);
        ds::maintenance::MaintenanceApi(*database).collectUnnamedBlobs(std::chrono::hours(24), std::chrono::hours(24));
        return database;
    };
    {
        // A short command: its start, its work (a read and a write), its end.
        const auto before = RetiredRows::batchesOnThisThread();
        auto database = start();
        EXPECT_EQ(RetiredRows::batchesOnThisThread(), before) << "the start collected what it found itself";
        EXPECT_EQ(ds::config::ConfigApi(*database).getLayer("o").id(), "o");
        VolatileBlobApi(*database).put("t", "h", filled(64, 1));
        EXPECT_EQ(RetiredRows::batchesOnThisThread(), before) << "the command's work collected what it found";
        database->retired().finishOwn();
        EXPECT_EQ(RetiredRows::batchesOnThisThread(), before) << "the command's end collected another's rows";
        EXPECT_GT(kept(*database), 0);
        database->close();
    }
    // A server: it answers at once, then its thread collects everything with no write.
    const auto before = RetiredRows::batchesOnThisThread();
    auto database = start();
    EXPECT_EQ(VolatileBlobApi(*database).getOption("t", "h"), std::optional<db::Bytes>(filled(64, 1)));
    EXPECT_EQ(RetiredRows::batchesOnThisThread(), before);
    EXPECT_TRUE(::support::pollUntil([&] { return kept(*database) == 0; }, ::support::BackgroundWorkLimit,
                                     std::chrono::milliseconds(50)))
        << kept(*database) << " notes left";
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART"), 0);
    EXPECT_EQ(RetiredRows::batchesOnThisThread(), before);
    database->close();
}

// At the end of a command that does not serve, what it deleted is gone from the file: a layer's deletion, which it
// left to the catalog's thread, is collected on the command's own thread before it ends.
TEST(RetiredRowsTest, ACommandsEndCollectsTheLayerItDeleted) {
    TempFolder folder;
    auto database = openFile(folder.file("catalog.db"));
    addLayer(*database, "obj", "objectstore");
    putObjects(*database, "obj", 3'000, 256);
    ds::config::ConfigApi(*database).deleteLayer("obj");
    database->retired().finishOwn();
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART"), 0);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_KEPT"), 0);
    database->close();
}

// Rows kept for a reader of another process (here a lock of the readers' lock file taken apart from the catalog's
// own, as another process takes it) go once that reader has gone, with no write and no start: the catalog's thread
// looks again by itself, since that reader's end is not told to this process.
TEST(RetiredRowsTest, WhatAGoneReaderOfAnotherProcessKeptGoesWithNoWrite) {
    TempFolder folder;
    const auto path = folder.file("catalog.db");
    auto database = openFile(path);
    addLayer(*database, "t", "volatile");
    VolatileBlobApi api(*database);
    api.put("t", "h", filled(2 * PieceBytes + 1, 1));
    const auto run = strings(*database, "SELECT RUN FROM BLOB_PIECE GROUP BY RUN").at(0);
    auto other = base::fs::RangeLockFile::open(std::filesystem::path(folder.file(ds::blob::ReaderLocks::LockFile)));
    ASSERT_TRUE(other);
    const auto byte = database->retired().locks().ofRun(run).byte;
    ASSERT_TRUE(other->tryShared(byte));
    api.put("t", "h", filled(2 * PieceBytes + 1, 2));
    const auto kept = [&] { return count(*database, "SELECT COUNT(*) FROM BLOB_PIECE_KEPT"); };
    EXPECT_EQ(kept(), 1);
    // The reader's process ends.
    other.reset();
    EXPECT_TRUE(::support::pollUntil([&] { return kept() == 0; }, ::support::BackgroundWorkLimit,
                                     std::chrono::milliseconds(20)));
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE"), 3);
    database->close();
}

// A key set aside whose note another handle removed is forgotten: the catalog's thread does not look for it again,
// and, with nothing else to do, runs no collection however much time passes.
TEST(RetiredRowsTest, AKeySetAsideWhoseNoteWentAnotherWayIsForgotten) {
    TempFolder folder;
    const auto path = folder.file("catalog.db");
    std::atomic<std::chrono::steady_clock::rep> now{0};
    auto database = openFile(path, steppedBy(now));
    addLayer(*database, "t", "volatile");
    auto& retired = database->retired();
    exec(*database,
         "CREATE TRIGGER \"TEST_REFUSES_COLLECTION\" BEFORE DELETE ON \"BLOB_PIECE_KEPT\" BEGIN SELECT "
         "RAISE(ABORT, 'refused'); END");
    VolatileBlobApi api(*database);
    api.put("t", "h", filled(2 * PieceBytes + 1, 1));
    ::testing::internal::CaptureStderr();
    api.put("t", "h", filled(2 * PieceBytes + 1, 2));
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(retired.failedCollections(), 1u);
    exec(*database, "DROP TRIGGER \"TEST_REFUSES_COLLECTION\"");
    {
        // Another process collects it.
        SQLite::Database raw(path, SQLite::OPEN_READWRITE);
        raw.exec("DELETE FROM BLOB_PIECE WHERE RUN IN (SELECT RUN FROM BLOB_PIECE_KEPT)");
        raw.exec("DELETE FROM BLOB_PIECE_KEPT");
    }
    const auto later = [&] {
        now +=
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(RetiredRows::longestFailurePause).count();
        retired.collectAside(false);
        retired.settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    later();
    const auto looks = retired.collections();
    for (int i = 0; i < 4; ++i) later();
    EXPECT_EQ(retired.collections(), looks) << "the thread went on looking for a key whose note is gone";
    EXPECT_EQ(retired.failedCollections(), 1u);
    database->close();
}

// A look that fails (the write lock held by another connection past the deadline) is tried again by the catalog's
// thread after its pause, with nothing asked meanwhile: the rows go.
TEST(RetiredRowsTest, AFailedLookIsTriedAgainByTheCatalogsThreadWithNothingAsked) {
    TempFolder folder;
    const auto path = folder.file("catalog.db");
    {
        auto database = openFile(path);
        addLayer(*database, "o", "objectstore");
        database->close();
    }
    leaveRetiredParts(path, "gone", 20);
    engine::DatabaseSettings settings;
    settings.busyTimeout = std::chrono::milliseconds(20);
    settings.lockDeadline = std::chrono::milliseconds(200);
    auto database = openFile(path, settings);
    auto& retired = database->retired();
    {
        SQLite::Database holder(path, SQLite::OPEN_READWRITE);
        holder.exec("BEGIN IMMEDIATE");
        retired.collectAside();
        ASSERT_TRUE(::support::pollUntil([&] { return retired.failedCollections() > 0; }));
        holder.exec("COMMIT");
    }
    EXPECT_TRUE(
        ::support::pollUntil([&] { return count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_KEPT") == 0; },
                             ::support::BackgroundWorkLimit, std::chrono::milliseconds(20)));
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART"), 0);
    database->close();
}

// A write that retires more keys than an action collects itself (the parts of replaced objects, the pieces of
// runs) and then fails rolls back with them: the command's end collects none of their rows, and every object and
// run stays whole.
TEST(RetiredRowsTest, AWriteThatRetiresManyKeysAndFailsLeavesTheCommandsEndNothingToCollect) {
    constexpr int keys = 20;
    static_assert(keys > static_cast<int>(RetiredRows::ownKeys));
    struct Case {
        const char* name;
        // Fills the catalog, then retires `keys` keys in the write given, which then fails.
        void (*fill)(ds::CatalogDatabase&);
        void (*retire)(ds::CatalogDatabase&, db::Connection&);
        const char* rows;
    };
    const Case cases[] = {
        {"replaced objects",
         [](ds::CatalogDatabase& database) { putObjects(database, "obj", keys, 64); },
         [](ds::CatalogDatabase& database, db::Connection&) {
             ds::objectstore::BlobByIdApi byId(database);
             ds::objectstore::BlobByKeyApi byKey(database, byId, [] { return std::chrono::system_clock::now(); });
             for (int i = 0; i < keys; ++i) {
                 byKey.put("obj", "k/" + std::to_string(i), filled(64, 9), "application/octet-stream", std::nullopt,
                           std::nullopt);
             }
         },
         "SELECT COUNT(*) FROM DURABLE_VOLUME_PART"},
        {"deleted runs",
         [](ds::CatalogDatabase& database) {
             exec(database,
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) INSERT INTO "
                  "BLOB_PIECE (RUN, PIECE, DATA) SELECT printf('run-%02d', i), 0, zeroblob(64) FROM n");
         },
         [](ds::CatalogDatabase&, db::Connection& connection) {
             connection.execute("DELETE FROM BLOB_PIECE WHERE RUN LIKE 'run-%'", {});
         },
         "SELECT COUNT(*) FROM BLOB_PIECE"},
    };
    for (const auto& kind : cases) {
        SCOPED_TRACE(kind.name);
        TempFolder folder;
        auto database = openFile(folder.file("catalog.db"));
        addLayer(*database, "obj", "objectstore");
        kind.fill(*database);
        EXPECT_THROW(database->write<void>([&](db::Connection& connection) {
            kind.retire(*database, connection);
            throw std::runtime_error("the write fails after its retirements");
        }),
                     std::runtime_error);
        database->retired().finishOwn();
        EXPECT_EQ(count(*database, kind.rows), keys) << "the command's end deleted rows of a write that rolled back";
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_KEPT"), 0);
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE_KEPT"), 0);
        database->close();
    }
}

// The bytes that the deletion of a layer and its collection write to the catalog's files (its log and the file
// itself, counted by a file layer) grow with what it deletes: at twice the layer, about twice as many, and a few
// times the file's size, however large the layer.
TEST(RetiredRowsTest, ALayersCollectionWritesAboutWhatItDeletes) {
#ifdef _WIN32
    GTEST_SKIP() << "the counting file layer replaces the engine's POSIX write calls";
#else
    const auto written = [](int objects) {
        TempFolder folder;
        qev::test::QuotaFileLayer files{folder.path()};
        std::int64_t size = 0;
        std::int64_t bytes = 0;
        {
            auto database = openFile(folder.file("catalog.db"));
            addLayer(*database, "obj", "objectstore");
            putObjects(*database, "obj", objects, 64);
            database->close();
        }
        size = static_cast<std::int64_t>(std::filesystem::file_size(folder.file("catalog.db")));
        auto database = openFile(folder.file("catalog.db"));
        files.resetCount();
        ds::config::ConfigApi(*database).deleteLayer("obj");
        database->retired().finishOwn();
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART"), 0);
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_KEPT"), 0);
        database->close();
        bytes = files.writtenBytes();
        return std::make_pair(bytes, size);
    };
    const auto [small, smallFile] = written(6'000);
    const auto [large, largeFile] = written(12'000);
    EXPECT_LT(static_cast<double>(large) / static_cast<double>(small), 2.6)
        << small << " bytes for the layer, " << large << " for twice as large a layer";
    EXPECT_LT(large, 6 * largeFile) << large << " bytes written beside a file of " << largeFile;
    EXPECT_LT(small, 6 * smallFile) << small << " bytes written beside a file of " << smallFile;
#endif
}

// A server's catalog collects what another process left noted in its file after this one started (a server stopped
// during a collection), with nothing asked and no write: it looks now and then. With nothing noted, its looks run
// no collection however much time passes.
TEST(RetiredRowsTest, AServersCatalogCollectsWhatAnotherProcessLeftWhileItRuns) {
    TempFolder folder;
    const auto path = folder.file("catalog.db");
    std::atomic<std::chrono::steady_clock::rep> now{0};
    auto database = openFile(path, steppedBy(now));
    addLayer(*database, "o", "objectstore");
    auto& retired = database->retired();
    retired.watchOthers();
    const auto later = [&] {
        now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(RetiredRows::watchPause).count();
    };
    // The thread looks at the clock at least once a second while it waits.
    const auto looks = retired.collections();
    for (int i = 0; i < 3; ++i) {
        later();
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    }
    EXPECT_EQ(retired.collections(), looks) << "an idle catalog's looks ran collections";
    leaveRetiredParts(path, "gone", 3'000);
    later();
    EXPECT_TRUE(
        ::support::pollUntil([&] { return count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_KEPT") == 0; },
                             ::support::BackgroundWorkLimit, std::chrono::milliseconds(50)));
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART"), 0);
    database->close();
}

// A catalog in a file or in memory.
struct CatalogKind {
    const char* name;
    std::shared_ptr<ds::CatalogDatabase> (*open)(const TempFolder& folder);
};

class LayerCollection : public ::testing::TestWithParam<CatalogKind> {};

// The deletion of a layer of many objects answers once its own write committed: the collection of its parts runs on
// the catalog's own thread until none is left, whether or not anything writes after it, and no later write on
// another thread does any of it.
TEST_P(LayerCollection, ALayersPartsGoOnTheCatalogsThreadAndNoLaterWritePaysForThem) {
    TempFolder folder;
    auto database = GetParam().open(folder);
    addLayer(*database, "obj", "objectstore");
    addLayer(*database, "t", "volatile");
    constexpr int objects = 20'000;
    putObjects(*database, "obj", objects, 1024);
    const auto parts = [&] { return count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART"); };
    ASSERT_EQ(parts(), objects);
    const auto before = RetiredRows::batchesOnThisThread();
    ds::config::ConfigApi(*database).deleteLayer("obj");
    EXPECT_EQ(RetiredRows::batchesOnThisThread(), before) << "the layer's deletion collected its parts itself";
    VolatileBlobApi api(*database);
    for (int i = 0; i < 19; ++i) api.put("t", "small-" + std::to_string(i), filled(16, i));
    EXPECT_EQ(RetiredRows::batchesOnThisThread(), before) << "the writes after it collected the layer's parts";
    // No write comes any more: the parts go all the same.
    EXPECT_TRUE(::support::pollUntil([&] { return parts() == 0; }, ::support::BackgroundWorkLimit,
                                     std::chrono::milliseconds(20)))
        << parts() << " parts left";
    EXPECT_TRUE(
        ::support::pollUntil([&] { return count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_KEPT") == 0; },
                             ::support::BackgroundWorkLimit, std::chrono::milliseconds(20)));
    EXPECT_EQ(RetiredRows::batchesOnThisThread(), before);
    database->close();
}

INSTANTIATE_TEST_SUITE_P(
    Catalogs, LayerCollection,
    ::testing::Values(CatalogKind{"InAFile", [](const TempFolder& folder) { return openFile(folder.file("c.db")); }},
                      CatalogKind{"InMemory",
                                  [](const TempFolder&) {
                                      static int made = 0;
                                      return openMemory("layer-collection-" + std::to_string(++made));
                                  }}),
    [](const ::testing::TestParamInfo<CatalogKind>& kind) { return std::string(kind.param.name); });

}  // namespace
