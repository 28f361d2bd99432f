#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/data/local/dataservice/db/blob/RetiredRows.h"
#include "platform/data/local/dataservice/db/blob/StorageTestSupport.h"
#include "platform/data/local/dataservice/db/blob/VolatileBlobApi.h"
#include "support/Polling.h"

using namespace storage_test;

namespace {

using ds::blob::PieceBytes;
using ds::blob::RetiredRows;
using ds::blob::VolatileBlobApi;

db::Bytes filled(std::size_t size, int seed) {
    db::Bytes out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::byte>(i * 13 + static_cast<std::size_t>(seed));
    return out;
}

// A collection that fails (here refused by a trigger of the file, as a full disk would refuse it) is not tried again
// by every write after it: the next try waits for a pause that doubles with each failure in a row, and once the cause
// is gone the rows go.
TEST(RetiredRowsTest, AFailedCollectionIsTriedAgainOnlyAfterAPauseThatGrows) {
    TempFolder folder;
    const auto path = folder.file("catalog.db");
    std::atomic<std::chrono::steady_clock::rep> now{0};
    engine::DatabaseSettings settings;
    settings.now = [&] { return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(now)); };
    auto database = openFile(path, settings);
    addLayer(*database, "t", "volatile");
    const auto later = [&](std::chrono::seconds by) {
        now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(by).count();
    };
    // Only a collection deletes the note of a retired run.
    exec(*database,
         "CREATE TRIGGER \"TEST_REFUSES_COLLECTION\" BEFORE DELETE ON \"BLOB_PIECE_KEPT\" BEGIN SELECT "
         "RAISE(ABORT, 'refused'); END");
    VolatileBlobApi api(*database);
    auto& retired = database->retired();
    api.put("t", "h", filled(2 * PieceBytes + 1, 1));
    // The replace retires the former run; the collection after it fails.
    api.put("t", "h", filled(2 * PieceBytes + 1, 2));
    EXPECT_EQ(retired.collections(), 1u);
    EXPECT_EQ(retired.failedCollections(), 1u);
    const auto smallWrites = [&](int n) {
        for (int i = 0; i < n; ++i) api.put("t", "small-" + std::to_string(i), filled(16, i));
    };
    smallWrites(10);
    EXPECT_EQ(retired.collections(), 1u) << "the writes after a failed collection each tried it again";
    // Past the first pause the next write tries once more; the pause after a second failure is twice as long.
    later(RetiredRows::failurePause);
    smallWrites(3);
    EXPECT_EQ(retired.collections(), 2u);
    EXPECT_EQ(retired.failedCollections(), 2u);
    later(RetiredRows::failurePause);
    smallWrites(3);
    EXPECT_EQ(retired.collections(), 2u);
    later(RetiredRows::failurePause);
    exec(*database, "DROP TRIGGER \"TEST_REFUSES_COLLECTION\"");
    smallWrites(1);
    EXPECT_EQ(retired.collections(), 3u);
    EXPECT_EQ(retired.failedCollections(), 2u);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE_KEPT"), 0);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE"), 3);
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
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE_KEPT"), 0);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE"), 3);
    EXPECT_EQ(VolatileBlobApi(*database).getOption("t", "h"), std::optional<db::Bytes>(second));
    database->close();
}

}  // namespace
