#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "LocalDbTestSupport.h"
#include "platform/data/local/common/db/WriteScopes.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"

namespace huge_blob_test {

using namespace localdb_test;

namespace {

const std::string layer = "huge";

// The bytes at `offset` of the blob of that seed: different from piece to piece, so that a piece out of place shows.
void fill(std::vector<std::byte>& bytes, std::uint64_t offset, unsigned seed) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint64_t at = offset + i;
        bytes[i] = static_cast<std::byte>((at * 2654435761u + seed * 40503u + (at >> 20)) >> 7);
    }
}

void addLayer(ds::CatalogDatabase& database) {
    database.run<void>([](db::Connection& connection) {
        connection.execute(
            "INSERT INTO \"CONFIG_LAYERS\" (\"ID\", \"NAME\", \"SUMMARY\", \"DESCRIPTION\", \"CONTENT_TYPE\", "
            "\"LAYER_TYPE\") VALUES (?, ?, 's', 'd', 'application/octet-stream', 'versioned')",
            {layer, layer});
    });
}

std::uintmax_t logSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path + "-wal", ec);
    return ec ? 0 : size;
}

// Writes a blob of `size` bytes through the piece writer in slices as a body arrives, noting the largest log seen.
void writeBlob(ds::CatalogDatabase& database, const std::string& path, const std::string& handle, std::uint64_t size,
               unsigned seed, std::atomic<std::uintmax_t>& largestLog) {
    ds::blob::PieceWriter writer(database);
    std::vector<std::byte> slice(300000);
    for (std::uint64_t at = 0; at < size; at += slice.size()) {
        slice.resize(static_cast<std::size_t>(std::min<std::uint64_t>(slice.size(), size - at)));
        fill(slice, at, seed);
        writer.write(slice.data(), slice.size());
        const auto log = logSize(path);
        auto seen = largestLog.load();
        while (log > seen && !largestLog.compare_exchange_weak(seen, log)) {
        }
    }
    const auto run = writer.finish();
    ASSERT_TRUE(ds::blob::BlobApi(database).putRuns(layer, handle, {run}));
}

// Reads the blob back chunk by chunk against its bytes.
void expectWhole(ds::CatalogDatabase& database, const std::string& handle, std::uint64_t size, unsigned seed) {
    auto opened = ds::blob::BlobApi(database).open(layer, handle);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->first, size);
    std::uint64_t at = 0;
    std::vector<std::byte> expected;
    while (auto chunk = opened->second->next()) {
        expected.resize(chunk->size());
        fill(expected, at, seed);
        ASSERT_TRUE(std::equal(chunk->begin(), chunk->end(), expected.begin())) << handle << " differs at " << at;
        at += chunk->size();
    }
    EXPECT_EQ(at, size);
}

}  // namespace

// Writers of large blobs at once: the log is folded as they go and starts over, so it never holds much more than the
// handle's limit, and every blob comes back whole.
TEST(HugeBlob, TheLogStaysBoundedWhileLargeBlobsAreWritten) {
    TempFolder folder;
    const auto path = folder.file("huge.db");
    auto database = openFile(path);
    addLayer(*database);
    const std::uint64_t size = 100 * ds::blob::PieceBytes + 12345;
    std::atomic<std::uintmax_t> largestLog{0};
    std::vector<std::thread> writers;
    for (unsigned seed = 1; seed <= 2; ++seed) {
        writers.emplace_back(
            [&, seed] { writeBlob(*database, path, "h" + std::to_string(seed), size, seed, largestLog); });
    }
    for (auto& writer : writers) writer.join();
    EXPECT_GT(largestLog.load(), static_cast<std::uintmax_t>(db::DatabaseHandle::foldFrom));
    EXPECT_LT(largestLog.load(),
              static_cast<std::uintmax_t>(db::DatabaseHandle::foldLimit + 16 * ds::blob::PieceBytes));
    for (unsigned seed = 1; seed <= 2; ++seed) expectWhole(*database, "h" + std::to_string(seed), size, seed);
    database->close();
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
}

// A reader that keeps an old snapshot holds back the fold of what it may still read: the writers go on (the log
// grows past the limit meanwhile), and once the reader is gone the log is folded, starts over again, and its file
// goes back to the limit.
TEST(HugeBlob, AReaderHoldingASnapshotHoldsUpNoWriter) {
    TempFolder folder;
    const auto path = folder.file("held.db");
    auto database = openFile(path);
    addLayer(*database);
    std::atomic<std::uintmax_t> largestLog{0};
    const std::uint64_t size = 180 * ds::blob::PieceBytes;
    const auto bound = static_cast<std::uintmax_t>(db::DatabaseHandle::foldLimit + 16 * ds::blob::PieceBytes);
    {
        SQLite::Database reader(path, SQLite::OPEN_READONLY);
        reader.exec("BEGIN");
        EXPECT_EQ(reader.execAndGet("SELECT COUNT(*) FROM \"BLOB_PIECE\"").getInt64(), 0);
        writeBlob(*database, path, "held", size, 3, largestLog);
        EXPECT_GT(largestLog.load(), bound);
        // Its snapshot is the one it began with.
        EXPECT_EQ(reader.execAndGet("SELECT COUNT(*) FROM \"BLOB_PIECE\"").getInt64(), 0);
        reader.exec("COMMIT");
    }
    const auto heldLog = logSize(path);
    std::atomic<std::uintmax_t> laterLog{0};
    writeBlob(*database, path, "later", size, 4, laterLog);
    // Started over: the later blob rewrote the log from its start rather than growing it.
    EXPECT_LE(logSize(path), heldLog);
    EXPECT_LE(logSize(path), bound);
    expectWhole(*database, "held", size, 3);
    expectWhole(*database, "later", size, 4);
}

// Under steady writes the log stays long after a fold while a reader still needs its frames: it is folded again
// once it has grown by the handle's fold step, not after every commit (each fold costs a thread and a sync).
TEST(HugeBlob, SmallCommitsAfterAFoldDoNotEachFoldAgain) {
    TempFolder folder;
    const auto path = folder.file("steady.db");
    auto database = openFile(path);
    addLayer(*database);
    std::atomic<std::uintmax_t> largestLog{0};
    SQLite::Database reader(path, SQLite::OPEN_READONLY);
    reader.exec("BEGIN");
    EXPECT_EQ(reader.execAndGet("SELECT COUNT(*) FROM \"BLOB_PIECE\"").getInt64(), 0);
    writeBlob(*database, path, "large", 40 * ds::blob::PieceBytes, 5, largestLog);
    const auto folds = database->db().foldsAside();
    EXPECT_GE(folds, 1u);
    for (int i = 0; i < 40; ++i) {
        writeBlob(*database, path, "small" + std::to_string(i), 1000, 6, largestLog);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // time for a fold begun to end
    }
    // One more at most: the large blob's last 4 MiB, when a fold still ran as they were committed.
    EXPECT_LE(database->db().foldsAside(), folds + 1);
    reader.exec("COMMIT");
    expectWhole(*database, "small39", 1000, 6);
}

// Small commits without a sync of their own (the records of readers) rewrite the same few pages: a log far shorter
// than the fold's threshold is folded once enough of them came.
TEST(HugeBlob, ManySmallUnsyncedCommitsAreFolded) {
    TempFolder folder;
    auto database = openFile(folder.file("small.db"));
    addLayer(*database);
    const auto commit = [&](int i) {
        const db::UnsyncedWrites unsynced;
        database->write<void>([i](db::Connection& connection) {
            connection.execute("INSERT INTO \"BLOB_PIECE_OPEN_RUN\" (\"RUN\") VALUES (?)", {"r" + std::to_string(i)});
        });
    };
    const auto before = database->db().foldsAside();
    for (std::uint64_t i = 0; i + 1 < db::DatabaseHandle::foldSmallCommits; ++i) commit(static_cast<int>(i));
    EXPECT_EQ(database->db().foldsAside(), before);
    commit(-1);
    EXPECT_EQ(database->db().foldsAside(), before + 1);
}

}  // namespace huge_blob_test
