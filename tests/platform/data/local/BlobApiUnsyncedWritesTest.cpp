#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LocalDbTestSupport.h"
#include "platform/data/local/common/db/WriteScopes.h"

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

// The syncs of the log that a write of `key` waited for, with or without an UnsyncedWrites scope on the writing
// thread; and the level its transaction committed at (`level`), which never syncs by itself.
std::uint64_t syncsOfWrite(ds::CatalogDatabase& database, const std::string& key, bool unsynced,
                           std::int64_t* level = nullptr) {
    std::optional<db::UnsyncedWrites> scope;
    if (unsynced) scope.emplace();
    const auto before = database.db().logSyncs();
    const auto committedAt = database.write<std::int64_t>([&](db::Connection& c) {
        c.execute(insertProperty, {key, std::string("v")});
        return syncLevel(c);
    });
    if (level != nullptr) *level = committedAt;
    return database.db().logSyncs() - before;
}

}  // namespace

// Writes on their own: each commits at the level that skips the engine's sync of the log; an unsynced one is left
// at that, any other returns after a sync of the log of its own; and every connection goes back to the configured
// level, so that no write outside a group loses its sync.
TEST(BlobApiUnsyncedWrites, OnlyUnsyncedGroupsSkipTheSyncAndTheLevelComesBack) {
    TempFolder folder;
    const auto path = folder.file("unsynced.db");
    auto database = openFile(path);
    const auto configured = database->run<std::int64_t>([](db::Connection& c) { return syncLevel(c); });
    ASSERT_GT(configured, 1);
    struct Case {
        const char* key;
        bool unsynced;
        std::uint64_t syncs;
    };
    const std::vector<Case> cases = {
        {"synced", false, 1},    {"unsynced", true, 0},   {"synced-after", false, 1},
        {"unsynced-2", true, 0}, {"unsynced-3", true, 0}, {"synced-last", false, 1},
    };
    for (const auto& c : cases) {
        std::int64_t level = -1;
        EXPECT_EQ(syncsOfWrite(*database, c.key, c.unsynced, &level), c.syncs) << c.key;
        EXPECT_EQ(level, 1) << c.key;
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

// An unsynced writer and a synced one queued behind a running group share the next commit: it syncs, as the first
// group's did.
TEST(BlobApiUnsyncedWrites, AGroupWithASyncedWriterSyncs) {
    TempFolder folder;
    const auto path = folder.file("mixed.db");
    auto database = openFile(path);
    const auto before = database->db().logSyncs();
    const auto commitsBefore = database->db().groupCommits();
    std::atomic<bool> holding{false};
    std::thread first([&] {
        database->write<void>([&](db::Connection& c) {
            c.execute(insertProperty, {std::string("first"), std::string("v")});
            holding = true;
            while (database->db().queuedWriters() < 2) std::this_thread::yield();
        });
    });
    while (!holding) std::this_thread::yield();
    std::thread unsynced([&] { syncsOfWrite(*database, "u", true); });
    std::thread synced([&] { syncsOfWrite(*database, "s", false); });
    first.join();
    unsynced.join();
    synced.join();
    EXPECT_EQ(database->db().logSyncs() - before, 2u);
    EXPECT_EQ(database->db().groupCommits() - commitsBefore, 2u);
    EXPECT_TRUE(committed(path, "u"));
    EXPECT_TRUE(committed(path, "s"));
}
