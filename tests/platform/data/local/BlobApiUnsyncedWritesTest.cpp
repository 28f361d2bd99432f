#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LocalDbTestSupport.h"
#include "platform/data/local/common/db/UnsyncedWrites.h"

using namespace localdb_test;

namespace {

const std::string insertProperty = "INSERT INTO CUSTOM_PROPERTIES (KEY, VALUE) VALUES (?, ?)";

std::int64_t syncLevel(db::Connection& connection) {
    std::int64_t level = -1;
    connection.query("PRAGMA synchronous", {}, [&](SQLite::Statement& row) { level = row.getColumn(0).getInt64(); });
    return level;
}

bool committed(const std::string& path, const std::string& key) {
    SQLite::Database raw(path, SQLite::OPEN_READONLY);
    SQLite::Statement query(raw, "SELECT COUNT(*) FROM CUSTOM_PROPERTIES WHERE KEY = ?");
    query.bind(1, key);
    return query.executeStep() && query.getColumn(0).getInt() == 1;
}

// The sync level a write of `key` commits at, with or without an UnsyncedWrites scope on the writing thread.
std::int64_t levelOfWrite(ds::CatalogDatabase& database, const std::string& key, bool unsynced) {
    std::optional<db::UnsyncedWrites> scope;
    if (unsynced) scope.emplace();
    return database.write<std::int64_t>([&](db::Connection& c) {
        c.execute(insertProperty, {key, std::string("v")});
        return syncLevel(c);
    });
}

}  // namespace

// Writes on their own: an unsynced one commits at the level that skips the log's sync, any other at the configured
// level, and every connection goes back to the configured level, so that no later write loses its sync.
TEST(BlobApiUnsyncedWrites, OnlyUnsyncedGroupsSkipTheSyncAndTheLevelComesBack) {
    TempFolder folder;
    const auto path = folder.file("unsynced.db");
    auto database = openFile(path);
    const auto configured = database->run<std::int64_t>([](db::Connection& c) { return syncLevel(c); });
    ASSERT_GT(configured, 1);
    struct Case {
        const char* key;
        bool unsynced;
        std::int64_t level;
    };
    const std::vector<Case> cases = {
        {"synced", false, configured}, {"unsynced", true, 1},    {"synced-after", false, configured},
        {"unsynced-2", true, 1},       {"unsynced-3", true, 1}, {"synced-last", false, configured},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(levelOfWrite(*database, c.key, c.unsynced), c.level) << c.key;
        EXPECT_TRUE(committed(path, c.key)) << c.key;
        EXPECT_EQ(database->run<std::int64_t>([](db::Connection& conn) { return syncLevel(conn); }), configured)
            << c.key;
    }
    EXPECT_FALSE(db::UnsyncedWrites::active());
    {
        db::UnsyncedWrites outer;
        {
            db::UnsyncedWrites inner;
        }
        EXPECT_TRUE(db::UnsyncedWrites::active());
    }
    EXPECT_FALSE(db::UnsyncedWrites::active());
}

// An unsynced writer and a synced one queued behind a running group share the next commit: it syncs.
TEST(BlobApiUnsyncedWrites, AGroupWithASyncedWriterSyncs) {
    TempFolder folder;
    const auto path = folder.file("mixed.db");
    auto database = openFile(path);
    const auto configured = database->run<std::int64_t>([](db::Connection& c) { return syncLevel(c); });
    std::atomic<bool> holding{false};
    std::thread first([&] {
        database->write<void>([&](db::Connection& c) {
            c.execute(insertProperty, {std::string("first"), std::string("v")});
            holding = true;
            while (database->db().queuedWriters() < 2) std::this_thread::yield();
        });
    });
    while (!holding) std::this_thread::yield();
    std::int64_t unsyncedLevel = -1;
    std::int64_t syncedLevel = -1;
    std::thread unsynced([&] { unsyncedLevel = levelOfWrite(*database, "u", true); });
    std::thread synced([&] { syncedLevel = levelOfWrite(*database, "s", false); });
    first.join();
    unsynced.join();
    synced.join();
    EXPECT_EQ(unsyncedLevel, configured);
    EXPECT_EQ(syncedLevel, configured);
    EXPECT_TRUE(committed(path, "u"));
    EXPECT_TRUE(committed(path, "s"));
}
