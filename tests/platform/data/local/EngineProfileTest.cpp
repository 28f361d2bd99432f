/*
 * Checks the SQLite engine profile on file and named in-memory databases: the settings it derives
 * from a config, the exceptions it makes of engine errors, and the way it reruns actions that meet
 * a lock. Most lock tests open a second, raw SQLite connection to the same database, hold a
 * transaction on it, and end it from the hook called when the runner pauses between attempts. The
 * lock and the hook must be in place before the action starts, since the test then regains control
 * only through that hook. The last test instead lets real threads compete for the write lock.
 */
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <thread>

#include "LocalDbTestSupport.h"
#include "platform/data/local/common/db/ProfileRunner.h"
#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"

using namespace localdb_test;
using engine::Engine;
using engine::FileEngineConfig;
using engine::MemoryEngineConfig;
using engine::ProfileConfig;
using engine::SQLiteProfileConfig;

TEST(EngineProfile, ConnectionSettingsAndNames) {
    struct Case {
        engine::EngineConfig config;
        std::string filename, pool, text;
        bool wal, uri;
    };
    // The pool name is the last path component cut at its first dot, plus "-cp": "abc.old.db"
    // gives "abc-cp". Backslashes become slashes in the filename only; the text form keeps the
    // path as it was given. A memory config turns the URI form on and the write-ahead log off.
    const std::vector<Case> cases{
        {FileEngineConfig{"C:\\data\\abc.old.db", true}, "C:/data/abc.old.db", "abc-cp",
         "FileEngineConfig(C:\\data\\abc.old.db,true)", true, false},
        {FileEngineConfig{"/tmp/plain", false}, "/tmp/plain", "plain-cp", "FileEngineConfig(/tmp/plain,false)", true,
         false},
        {MemoryEngineConfig{"abc", true}, "file:abc?mode=memory&cache=shared", "abc-cp", "MemoryEngineConfig(abc,true)",
         false, true},
        // A name cannot add URI parameters.
        {MemoryEngineConfig{"a?mode=ro&vfs=x", true}, "file:a%3Fmode%3Dro%26vfs%3Dx?mode=memory&cache=shared",
         "a?mode=ro&vfs=x-cp", "MemoryEngineConfig(a?mode=ro&vfs=x,true)", false, true},
    };
    for (const auto& c : cases) {
        auto profile = ProfileConfig::apply(Engine::SQLite, c.config);
        auto settings = profile->config();
        EXPECT_EQ(settings.filename, c.filename);
        EXPECT_EQ(settings.poolName, c.pool);
        EXPECT_EQ(settings.walJournal, c.wal);
        EXPECT_EQ(settings.uri, c.uri);
        EXPECT_EQ(engine::toString(c.config), c.text);
        EXPECT_EQ(settings.busyTimeout, std::chrono::milliseconds(3000));
    }
    // Both separators count, even mixed in one path, and a name without a dot is kept whole.
    EXPECT_EQ(SQLiteProfileConfig::pathFile("a/b\\abc.db"), "abc");
    EXPECT_EQ(SQLiteProfileConfig::pathFile("noext"), "noext");
}

TEST(EngineProfile, EnginesAndExtensions) {
    EXPECT_EQ(ProfileConfig::fileExtensions(Engine::SQLite), (std::vector<std::string>{"db", "db-shm", "db-wal"}));
    EXPECT_EQ(ProfileConfig::fileExtensions(Engine::H2), (std::vector<std::string>{"db"}));
    try {
        ProfileConfig::apply(Engine::PostgreSQL, FileEngineConfig{"x.db", true});
        // Reached only if nothing was thrown. It records the failure and returns from the test, so
        // the handler below sees just the profile's own exception.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unsupported engine postgresql");
    }
}

TEST(EngineProfile, RetriableCodes) {
    // SQLite keeps the primary code in the low byte of an extended code: 261 is 5 + 256, 517 is 5
    // + 512 and 262 is 6 + 256.
    const std::vector<std::pair<int, const char*>> retried{{5, "SQLITE_BUSY"},
                                                           {261, "SQLITE_BUSY_RECOVERY"},
                                                           {517, "SQLITE_BUSY_SNAPSHOT"},
                                                           {6, "SQLITE_LOCKED"},
                                                           {262, "SQLITE_LOCKED_SHAREDCACHE"}};
    for (const auto& [code, name] : retried) EXPECT_STREQ(engine::retriableCode(code)->name, name);
    // The lookup goes by the whole code and not by its low byte: 518 is 6 + 512, of the same
    // family as SQLITE_LOCKED, and still is not retried. 1555 and 2067 are constraint failures (19
    // in the low byte), which a rerun would only meet again.
    for (int code : {518, 1555, 2067, 19, 26, 1}) EXPECT_FALSE(engine::retriableCode(code)) << code;
    const engine::SqlDialect dialect{"sqlite"};
    // An embedded double quote is doubled, so it cannot end the identifier early.
    EXPECT_EQ(dialect.quoteIdentifier("a\"b"), "\"a\"\"b\"");
    EXPECT_THROW(dialect.quoteIdentifier(""), std::invalid_argument);
    // The length of 3 is needed: built from the literal alone, the string would stop at the null
    // character and be the valid name "a".
    EXPECT_THROW(dialect.quoteIdentifier(std::string("a\0b", 3)), std::invalid_argument);
}

// In the write-ahead mode a transaction that has read an older snapshot cannot become a writer
// once another connection has committed. Repeating the failed INSERT alone would fail again, so
// the action is run from its start on a new snapshot and must bear being called twice.
TEST(EngineProfile, SnapshotConflictRerunsTheWholeTransaction) {
    TempFolder folder;
    const auto path = folder.file("snapshot.db");
    FakeTime time;
    auto database = openFile(path, time.settings());
    LogCapture log(SQLiteProfileConfig::loggerName);
    int attempts = 0;
    database->run<void>(db::transactionally<void>([&](db::Connection& c) {
        ++attempts;
        // This read fixes the transaction's snapshot. Without it the INSERT below would start from
        // the newest state and meet no conflict.
        c.query("SELECT COUNT(*) FROM CUSTOM_PROPERTIES", {}, [](SQLite::Statement&) {});
        // Only the first attempt is overtaken; a commit from outside during the second would make
        // its snapshot stale as well.
        if (attempts == 1) {
            SQLite::Database other(path, SQLite::OPEN_READWRITE);
            other.exec("INSERT INTO CUSTOM_PROPERTIES VALUES ('other', 'x')");
        }
        c.execute("INSERT INTO CUSTOM_PROPERTIES VALUES ('mine', 'y')");
    }));
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(log.contains(
        "#1 Retriable error: [SQLITE_BUSY_SNAPSHOT] Another database connection has already written to the database"));
    // One row from each connection: the failed first attempt left nothing behind.
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM CUSTOM_PROPERTIES"), 2);
}

TEST(EngineProfile, FileDatabaseUsesWalAndForeignKeys) {
    TempFolder folder;
    auto database = openFile(folder.file("abc.db"));
    auto mode = strings(*database, "PRAGMA journal_mode");
    EXPECT_EQ(mode, std::vector<std::string>{"wal"});
    EXPECT_EQ(count(*database, "PRAGMA foreign_keys"), 1);
    // Freed pages are not overwritten with zeros (2: the fast form, which clears freed space within written pages).
    EXPECT_EQ(count(*database, "PRAGMA secure_delete"), 2);
    // A blob of a layer that does not exist breaks a foreign key.
    EXPECT_THROW(exec(*database, "INSERT INTO BLOB_DURABLE_VOLUME (LAYER, HANDLE, DATA) VALUES ('x', 'h', x'00')"),
                 engine::DatabaseException);

    // The same INSERT passes with the foreign key flag off and reports one changed row, so the
    // failure above came from the flag and not from the statement.
    auto loose = ds::CatalogDatabase::apply(
        ProfileConfig::apply(Engine::SQLite, FileEngineConfig{folder.file("loose.db"), false}));
    EXPECT_EQ(count(*loose, "PRAGMA foreign_keys"), 0);
    EXPECT_EQ(exec(*loose, "INSERT INTO BLOB_DURABLE_VOLUME (LAYER, HANDLE, DATA) VALUES ('x', 'h', x'00')"), 1);
}

// SQLite drops a shared in-memory database with its last connection, so the first handle has to
// stay open until the second has read the layer. A different name gives a separate, empty
// database.
TEST(EngineProfile, NamedMemoryDatabaseIsShared) {
    auto first = openMemory("shared-abc");
    addLayer(*first, "layer", "versioned");
    auto second = openMemory("shared-abc");
    EXPECT_EQ(count(*second, "SELECT COUNT(*) FROM CONFIG_LAYERS"), 1);
    EXPECT_EQ(count(*second, "PRAGMA secure_delete"), 2);
    auto other = openMemory("other-abc");
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM CONFIG_LAYERS"), 0);
    first->close();
    second->close();
    other->close();
}

TEST(EngineProfile, FailureMapping) {
    TempFolder folder;
    auto database = openFile(folder.file("map.db"));
    exec(*database, "CREATE TABLE T (A INTEGER PRIMARY KEY, B TEXT UNIQUE, C TEXT NOT NULL)");
    // The row that the first two cases collide with. Case one repeats only A = 1 and case two only
    // B = 'b', so each breaks a single constraint.
    exec(*database, "INSERT INTO T VALUES (1, 'b', 'c')");
    struct Case {
        std::string sql;
        bool unique;
    };
    const std::vector<Case> cases{
        {"INSERT INTO T VALUES (1, 'other', 'c')", true},  // primary key
        {"INSERT INTO T VALUES (2, 'b', 'c')", false},     // another unique index
        {"INSERT INTO T VALUES (3, 'x', NULL)", false},    // not null
        {"INSERT INTO NO_SUCH_TABLE VALUES (1)", false},   // any other error
    };
    for (const auto& c : cases) {
        try {
            exec(*database, c.sql);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.sql;
        } catch (const engine::UniqueKeyViolationException& e) {
            EXPECT_TRUE(c.unique) << c.sql;
            EXPECT_TRUE(engine::isConflict(e));
            // 1555 is SQLite's code for a primary key violation. The message speaks of a UNIQUE
            // constraint for other unique indexes too, so the code, not the text, tells the two
            // apart.
            EXPECT_EQ(e.extendedCode(), 1555);
            EXPECT_NE(std::string(e.what()).find("UNIQUE constraint failed"), std::string::npos);
        } catch (const engine::DatabaseException& e) {
            EXPECT_FALSE(c.unique) << c.sql;
            EXPECT_FALSE(engine::isConflict(e));
            // The engine's error travels as the nested cause.
            EXPECT_THROW(std::rethrow_if_nested(e), SQLite::Exception);
        }
    }
}

// An exception of the action's own must come out with its type and message unchanged, after a
// single attempt and with no pause.
TEST(EngineProfile, FailuresOfTheActionAreNeitherRetriedNorWrapped) {
    FakeTime time;
    auto database = openMemory("plain-failure", time.settings());
    int attempts = 0;
    EXPECT_THROW(database->run<void>([&](db::Connection&) {
        ++attempts;
        throw std::invalid_argument("bad");
    }),
                 std::invalid_argument);
    EXPECT_EQ(attempts, 1);
    try {
        database->run<void>(ds::CatalogDatabase::failed("x"));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "x");
        // The handler would also accept a class derived from runtime_error, so the cast makes sure
        // that the plain error was not turned into a database one.
        EXPECT_EQ(dynamic_cast<const engine::DatabaseException*>(&e), nullptr);
    }
    EXPECT_TRUE(time.pauses.empty());
    database->close();
}

TEST(EngineProfile, BusyDatabaseIsRetriedUntilTheLockIsReleased) {
    TempFolder folder;
    const auto path = folder.file("busy.db");
    FakeTime time;
    auto database = openFile(path, time.settings());
    SQLite::Database blocker(path, SQLite::OPEN_READWRITE);
    // Takes the write lock at once, while readers could still go on. The row inserted next stays
    // invisible to other connections until the COMMIT.
    blocker.exec("BEGIN IMMEDIATE");
    blocker.exec("INSERT INTO CUSTOM_PROPERTIES VALUES ('held', 'by blocker')");
    // Attempt one fails and pauses, attempt two fails and pauses, and the lock goes during that
    // second pause. Attempt three succeeds, hence two log entries, no "#3" and two pauses of 5 ms.
    time.onPause = [&](int pauses) {
        if (pauses == 2) blocker.exec("COMMIT");
    };
    LogCapture log(SQLiteProfileConfig::loggerName);
    properties(database).put("k", "v");
    EXPECT_EQ(properties(database).get("k"), "v");
    EXPECT_EQ(properties(database).get("held"), "by blocker");
    EXPECT_TRUE(log.contains("debug #1 Retriable error: [SQLITE_BUSY] The database file is locked"));
    EXPECT_TRUE(log.contains("debug #2 Retriable error: [SQLITE_BUSY] The database file is locked"));
    EXPECT_FALSE(log.contains("#3 "));
    EXPECT_EQ(time.pauses,
              (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(5), std::chrono::milliseconds(5)}));
}

TEST(EngineProfile, ALongWaitForAnotherProcesssLockIsToldOnce) {
    using db::ProfileRunner;
    TempFolder folder;
    const auto path = folder.file("held.db");
    FakeTime time;
    auto database = openFile(path, time.settings());
    std::vector<std::string> told;
    // The notice is set on the class, not on this database, and refers to a local vector. It has
    // to be cleared before the test ends, or a later wait would call into a dead object.
    ProfileRunner::setLockWaitNotice([&told](const std::string& file) { told.push_back(file); });
    SQLite::Database blocker(path, SQLite::OPEN_READWRITE);
    const auto holdFor = [&](int pauses) {
        blocker.exec("BEGIN IMMEDIATE");
        // The count is captured by value because the hook runs after holdFor has returned, when a
        // reference to its parameter would dangle. Each pause moves the clock on by a second, so
        // holdFor(5) goes past the three-second mark and holdFor(2) does not.
        time.onPause = [&, pauses](int n) {
            time.now += std::chrono::seconds(1);
            if (n == pauses) blocker.exec("COMMIT");
        };
    };
    // Two seconds of waiting tell nothing.
    holdFor(2);
    properties(database).put("short", "v");
    EXPECT_TRUE(told.empty());
    // Past three seconds the wait is told, once however many writes wait after it.
    time.pauses.clear();
    holdFor(5);
    properties(database).put("long", "v");
    // Starts the pause count from one again; otherwise n would already be past 5 and the blocker
    // would never commit.
    time.pauses.clear();
    holdFor(5);
    properties(database).put("longer", "v");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("held.db"), std::string::npos) << told[0];
    ProfileRunner::setLockWaitNotice({});
    EXPECT_EQ(properties(database).get("longer"), "v");
}

// A read and a write of a catalog in memory each wait for another connection's write of the same table of the shared
// cache to commit, and then see what it wrote; a write held past the deadline ends the wait with a conflict that
// names the catalog.
TEST(EngineProfile, LockedSharedCacheIsRetried) {
    FakeTime time;
    auto database = openMemory("locked-abc", time.settings());
    // The URI has to match the one the profile builds for this name, and OPEN_URI has to be given,
    // for the connection to join the same shared cache instead of opening a database of its own.
    SQLite::Database blocker("file:locked-abc?mode=memory&cache=shared", SQLite::OPEN_READWRITE | SQLite::OPEN_URI);
    const auto hold = [&](const std::string& key) {
        blocker.exec("BEGIN");
        blocker.exec("INSERT INTO CUSTOM_PROPERTIES VALUES ('" + key + "', 'v')");
    };
    time.onPause = [&](int) {
        // Autocommit is 0 only inside a transaction. A COMMIT outside one is an error in SQLite,
        // so a further pause after the release must do nothing.
        if (sqlite3_get_autocommit(blocker.getHandle()) == 0) blocker.exec("COMMIT");
    };
    LogCapture log(SQLiteProfileConfig::loggerName);
    hold("k");
    EXPECT_EQ(properties(database).get("k"), "v");
    // The bracket is left open on purpose of matching: both SQLITE_LOCKED and
    // SQLITE_LOCKED_SHAREDCACHE fit.
    EXPECT_TRUE(log.contains("#1 Retriable error: [SQLITE_LOCKED"));
    hold("l");
    properties(database).put("w", "v");
    EXPECT_EQ(properties(database).get("l"), "v");

    // With no hook nobody commits, so the pauses use up the deadline and the read fails.
    time.onPause = nullptr;
    hold("m");
    try {
        (void)properties(database).get("m");
        FAIL() << "no conflict";
    } catch (const engine::DatabaseLockTimeoutException& e) {
        EXPECT_TRUE(engine::isConflict(e));
        EXPECT_NE(std::string(e.what()).find("locked-abc"), std::string::npos) << e.what();
    }
    blocker.exec("ROLLBACK");
    // The row was rolled back, so the read finds no value; it also shows that the handle still
    // works after the timeout.
    EXPECT_EQ(properties(database).get("m"), std::nullopt);
    database->close();
}

TEST(EngineProfile, LockHeldPastTheDeadlineFailsAsConflict) {
    TempFolder folder;
    const auto path = folder.file("stuck.db");
    FakeTime time;
    auto database = openFile(path, time.settings(std::chrono::milliseconds(50)));
    SQLite::Database blocker(path, SQLite::OPEN_READWRITE);
    blocker.exec("BEGIN IMMEDIATE");
    try {
        properties(database).put("k", "v");
        FAIL();
    } catch (const engine::DatabaseLockTimeoutException& e) {
        EXPECT_TRUE(engine::isConflict(e));
        EXPECT_EQ(e.extendedCode(), 5);
        EXPECT_NE(std::string(e.what()).find("attempts within 50 ms"), std::string::npos) << e.what();
    }
    // Ten pauses of 5 ms fill the 50 ms deadline.
    EXPECT_EQ(time.pauses.size(), 10u);
    blocker.exec("ROLLBACK");
    // The timeout is not final for the database: once the lock is gone, the same write goes
    // through.
    properties(database).put("k", "v");
    EXPECT_EQ(properties(database).get("k"), "v");
}

// Runs without the fake clock, so the waits are real. The keys "0-0" to "3-24" are distinct, and 4
// threads with 25 writes must leave exactly 100 rows: a lost write would lower the count.
TEST(EngineProfile, ConcurrentWritersAllGetThrough) {
    TempFolder folder;
    auto database = openFile(folder.file("concurrent.db"));
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                properties(database).put(std::to_string(t) + "-" + std::to_string(i), "v");
            }
        });
    }
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM CUSTOM_PROPERTIES"), 100);
}
