#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LocalDbTestSupport.h"
#include "base/runtime/Source.h"
#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/blob/RetiredRows.h"
#include "platform/data/local/dataservice/db/blob/VolatileBlobApi.h"
#include "platform/data/local/dataservice/db/maintenance/MaintenanceApi.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByIdApi.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByKeyApi.h"
#include "support/Polling.h"
#include "support/QuotaFileLayer.h"

namespace freed_pages_test {

using namespace localdb_test;
using ds::objectstore::BlobByIdApi;
using ds::objectstore::BlobByKeyApi;

namespace {

constexpr std::int64_t MiB = std::int64_t{1} << 20;

db::Bytes filled(std::int64_t size, unsigned seed) {
    db::Bytes bytes(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::byte>((i * 2654435761u + seed) >> 11);
    return bytes;
}

// A catalog file with a volatile and an object store layer, its files watched from before its first write.
struct Catalog {
    TempFolder folder;
    qev::test::QuotaFileLayer files{folder.path()};
    std::shared_ptr<ds::CatalogDatabase> database = openFile(folder.file("catalog.db"));
    BlobByIdApi byId{*database};
    BlobByKeyApi byKey{*database, byId, [] { return std::chrono::system_clock::time_point{}; }};

    Catalog() {
        addLayer(*database, "t", "volatile");
        addLayer(*database, "o", "objectstore");
    }
    ~Catalog() { database->close(); }

    // A blob of `size` bytes stored under the key, as `kind` stores it: a volatile blob through the piece writer
    // as a body arrives, an object in parts of `partSize`.
    void store(const std::string& kind, const std::string& key, std::int64_t size, std::int64_t partSize) {
        if (kind == "volatile") {
            ds::blob::PieceWriter writer(*database);
            const auto slice = filled(partSize, 1);
            for (std::int64_t at = 0; at < size; at += partSize) writer.write(slice.data(), slice.size());
            ds::blob::VolatileBlobApi(*database).put("t", key, writer);
        } else {
            auto upload = byKey.startMultiPartUpload("o", key, "application/octet-stream", std::nullopt, std::nullopt);
            for (std::int32_t part = 1; std::int64_t{part - 1} * partSize < size; ++part) {
                byKey.uploadPart(upload, part, filled(partSize, static_cast<unsigned>(part)));
            }
            byKey.completeMultiPartUpload(upload, std::nullopt);
        }
    }
    void remove(const std::string& kind, const std::string& key) {
        if (kind == "volatile") {
            EXPECT_TRUE(ds::blob::VolatileBlobApi(*database).remove("t", key));
        } else {
            byKey.remove("o", key);
        }
    }
    // Whether the collection of retired rows left no piece or part with data.
    bool collected() {
        return count(*database, "SELECT COUNT(*) FROM \"BLOB_PIECE\"") == 0 &&
               count(*database, "SELECT COUNT(*) FROM \"DURABLE_VOLUME_PART\" WHERE LENGTH(\"PART_DATA\") > 0") == 0;
    }
    // Folds the whole log into the file and empties it, once no fold of the catalog's own runs beside.
    void foldLog() {
        ASSERT_TRUE(support::pollUntil([&] { return count(*database, "PRAGMA wal_checkpoint(TRUNCATE)") == 0; },
                                       support::BackgroundWorkLimit, std::chrono::milliseconds(5)));
    }
};

const std::vector<std::string> kinds{"volatile", "object"};

// The messages of a failure and of its nested causes, one a line.
std::string failureTexts(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        std::string text = e.what();
        try {
            std::rethrow_if_nested(e);
        } catch (...) {
            text += "\n" + failureTexts(std::current_exception());
        }
        return text;
    } catch (...) {
        return "unknown failure";
    }
}

}  // namespace

TEST(FreedPages, ADeletionWritesItsRowsBookkeepingNotTheBytesItFrees) {
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind);
        Catalog catalog;
        EXPECT_EQ(count(*catalog.database, "PRAGMA page_size"), 4096);
        catalog.store(kind, "big", 64 * MiB, 16 * MiB);
        catalog.foldLog();
        catalog.files.resetCount();
        catalog.remove(kind, "big");
        ASSERT_TRUE(support::pollUntil([&] { return catalog.collected(); }));
        catalog.foldLog();
        EXPECT_LT(catalog.files.writtenBytes(), 1 * MiB);
    }
}

// An object larger than the room left on a full disk: its deletion and collection fit, and give its pages back for
// the next object of its size. The room is more than the log of that object's writes may take: however late the
// folds beside them run, the log starts over once it reached foldLimit, before the next part is written.
TEST(FreedPages, OnAFullDiskADeletedObjectGivesItsPagesBack) {
    Catalog catalog;
    constexpr std::int64_t size = 256 * MiB;
    constexpr std::int64_t partSize = 32 * MiB;
    constexpr std::int64_t room = 192 * MiB;
    static_assert(room > db::DatabaseHandle::foldLimit + partSize + 8 * MiB && room < size);
    catalog.store("object", "big", size, partSize);
    catalog.foldLog();
    catalog.files.limit(catalog.files.usedBytes() + room);

    catalog.remove("object", "big");
    ASSERT_TRUE(support::pollUntil([&] { return catalog.collected(); }, support::BackgroundWorkLimit,
                                   std::chrono::milliseconds(20)));
    catalog.store("object", "again", size, partSize);
    EXPECT_EQ(catalog.files.refusedWrites(), 0);

    // The quota holds: past it the engine reports a full disk.
    std::string refused;
    try {
        catalog.store("object", "more", size, partSize);
    } catch (...) {
        refused = failureTexts(std::current_exception());
    }
    EXPECT_NE(refused.find("database or disk is full"), std::string::npos) << refused;
    EXPECT_GT(catalog.files.refusedWrites(), 0);
}

// An earlier build's replaces between two starts leave a record of unnamed parts for each blob they deleted: the next
// start forgets those records in writes of about the record's own size (its rows and their index of random ids),
// not a page of that index per row. It keeps the record of a blob that a reader holds and takes an unnamed blob that
// nothing holds, as it does beside a short record.
TEST(FreedPages, AStartForgetsALargeRecordOfGoneBlobsInWritesOfAboutItsOwnSize) {
    Catalog catalog;
    auto& database = *catalog.database;
    constexpr std::int64_t gone = 20000;
    const auto blobOf = [&](const std::string& key) {
        return strings(database, "SELECT BLOB_ID FROM METADATA_OBJECT WHERE LAYER = 'o' AND KEY = ?", {key}).at(0);
    };
    const auto parts = [&](const std::string& id) {
        return count(database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART WHERE LAYER = 'o' AND ID = ?", {id});
    };
    catalog.store("object", "held", 2 * ds::blob::PieceBytes, ds::blob::PieceBytes);
    catalog.store("object", "unnamed", 1000, 1000);
    const auto held = blobOf("held");
    const auto unnamed = blobOf("unnamed");
    auto read = catalog.byKey.get("o", "held");
    // As an earlier build drops an object's row and leaves its parts.
    exec(database, "DELETE FROM METADATA_OBJECT WHERE LAYER = 'o' AND KEY IN ('held', 'unnamed')");
    catalog.foldLog();
    const auto pagesBefore = count(database, "PRAGMA page_count");
    exec(database,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) INSERT INTO "
         "DURABLE_VOLUME_PART_UNNAMED (LAYER, ID) SELECT 'o', lower(hex(randomblob(18))) FROM n",
         {gone});
    catalog.foldLog();
    const auto ownBytes = (count(database, "PRAGMA page_count") - pagesBefore) * 4096;
    ASSERT_GT(ownBytes, gone * 50);

    catalog.files.resetCount();
    ds::maintenance::MaintenanceApi(database).collectUnnamedBlobs();
    catalog.foldLog();
    const auto written = catalog.files.writtenBytes();
    EXPECT_LT(written, 2 * ownBytes) << "the record's own " << ownBytes << " bytes";
    EXPECT_EQ(strings(database, "SELECT ID FROM DURABLE_VOLUME_PART_UNNAMED"), std::vector<std::string>{held});
    EXPECT_EQ(parts(unnamed), 0);
    EXPECT_GT(parts(held), 0);
    EXPECT_EQ(base::runtime::readAll(*read).size(), 2 * ds::blob::PieceBytes);
}

// A collection stopped by a full disk (the log cannot start over while another connection reads, and the disk has no
// room for it to grow) is told once for the catalog, as a full disk, however often it is tried again and however many
// blobs it meets; nothing is set aside as damaged. Once there is room, everything goes with no write.
TEST(FreedPages, ACollectionStoppedByAFullDiskIsToldOnceForTheCatalog) {
    TempFolder folder;
    qev::test::QuotaFileLayer files{folder.path()};
    const auto path = folder.file("catalog.db");
    std::atomic<std::chrono::steady_clock::rep> now{0};
    engine::DatabaseSettings settings;
    settings.now = [&] { return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(now)); };
    auto database = openFile(path, settings);
    addLayer(*database, "o", "objectstore");
    {
        // As a layer's deletion leaves its parts: the layer gone, the parts noted.
        SQLite::Database raw(path, SQLite::OPEN_READWRITE);
        raw.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) INSERT INTO "
            "DURABLE_VOLUME_PART (LAYER, ID, PART_NUMBER, PART_DATA) SELECT 'gone', printf('b%04d', i), 0, "
            "randomblob(8192) FROM n");
        raw.exec("INSERT INTO DURABLE_VOLUME_PART_KEPT (LAYER, ID) SELECT LAYER, ID FROM DURABLE_VOLUME_PART");
    }
    ASSERT_TRUE(support::pollUntil([&] { return count(*database, "PRAGMA wal_checkpoint(TRUNCATE)") == 0; }));
    SQLite::Database reader(path, SQLite::OPEN_READONLY);
    reader.exec("BEGIN");
    reader.exec("SELECT COUNT(*) FROM DURABLE_VOLUME_PART");
    files.limit(files.usedBytes() + 16 * 1024);
    auto& retired = database->retired();
    const auto tries = [&](int n) {
        for (int i = 0; i < n; ++i) {
            now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       ds::blob::RetiredRows::longestFailurePause)
                       .count();
            retired.collectAside();
            retired.settle();
        }
    };
    ::testing::internal::CaptureStderr();
    tries(4);
    const auto told = ::testing::internal::GetCapturedStderr();
    EXPECT_GE(retired.failedCollections(), 4u);
    EXPECT_GT(files.refusedWrites(), 0);
    std::size_t lines = 0;
    for (auto at = told.find("Catalog file"); at != std::string::npos; at = told.find("Catalog file", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << told;
    EXPECT_NE(told.find("disk is full"), std::string::npos) << told;
    EXPECT_NE(told.find("make room"), std::string::npos) << told;
    EXPECT_EQ(told.find("integrity_check"), std::string::npos) << told;
    // Room comes back: everything goes.
    reader.exec("COMMIT");
    files.limit(std::nullopt);
    tries(1);
    EXPECT_TRUE(support::pollUntil([&] { return count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART") == 0; }));
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_KEPT"), 0);
    database->close();
}

}  // namespace freed_pages_test
