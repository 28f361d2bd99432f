/*
 * Checks how a catalog database keeps, cleans, drops and closes the SQLite connections its actions
 * run on. Most tests drive it through whole actions, and they tell a kept connection from a new
 * one by a temporary table that dies with its connection. Two tests go below that and pair enter()
 * with leave() on the handle by hand, reading as the entered work through a scope object. The
 * file-based tests also look at the write-ahead log on disk, since it vanishes only when the last
 * connection closes in good order.
 */
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "LocalDbTestSupport.h"
#include "platform/data/local/common/db/RowCursor.h"
#include "support/Polling.h"

namespace database_handle_test {

using namespace localdb_test;

namespace {

// A temporary table lives in one connection only: it tells whether an action ran on the connection that made it.
void mark(ds::CatalogDatabase& database) {
    // IF NOT EXISTS matters because a test may mark again while the kept connection still carries
    // the table from an earlier round.
    exec(database, "CREATE TEMP TABLE IF NOT EXISTS MARK (X INTEGER)");
}

// Asks the temporary schema's own catalog instead of reading MARK, so an unmarked connection gives
// a count of 0 and not a "no such table" error.
bool marked(ds::CatalogDatabase& database) {
    return count(database, "SELECT COUNT(*) FROM temp.sqlite_master WHERE name = 'MARK'") == 1;
}

// Counts the statements of this connection that were stepped but neither reset nor run to their
// end. The walk starts with null and covers every statement prepared on the handle, including
// those kept for reuse.
int busyStatements(db::Connection& connection) {
    int busy = 0;
    auto* handle = connection.raw().getHandle();
    for (auto* s = sqlite3_next_stmt(handle, nullptr); s != nullptr; s = sqlite3_next_stmt(handle, s)) {
        if (sqlite3_stmt_busy(s) != 0) ++busy;
    }
    return busy;
}

// The tests rely on KEY being unique: a second insert of the same key has to fail.
const std::string insertProperty = "INSERT INTO CUSTOM_PROPERTIES (KEY, VALUE) VALUES (?, ?)";

}  // namespace

TEST(DatabaseHandle, ActionsShareAKeptConnectionAndItsStatements) {
    TempFolder folder;
    const auto path = folder.file("kept.db");
    auto database = openFile(path);
    // Gives back only the address of the statement. It is compared and never stepped, because the
    // action that had the connection is over by then.
    const auto statement = [&] {
        return database->run<SQLite::Statement*>(
            [](db::Connection& c) { return &c.prepare("SELECT VALUE FROM CUSTOM_PROPERTIES WHERE KEY = ?"); });
    };
    mark(*database);
    auto* prepared = statement();
    properties(database).put("k", "v");
    EXPECT_TRUE(marked(*database));
    EXPECT_EQ(statement(), prepared);
    // No action closes the last connection, so the write-ahead log stays until the database is closed and folded.
    EXPECT_TRUE(std::filesystem::exists(path + "-wal"));
    database->close();
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    // Opened past the handle and with no log beside the file, so the row can only come from the
    // main file: closing must have folded it in.
    SQLite::Database raw(path, SQLite::OPEN_READONLY);
    EXPECT_EQ(raw.execAndGet("SELECT VALUE FROM CUSTOM_PROPERTIES WHERE KEY = 'k'").getString(), "v");
}

// Each action here returns normally but leaves its connection in disorder. The next action must
// find it cleaned and still marked, which rules out that it was simply replaced by a new one.
TEST(DatabaseHandle, AConnectionGoesBackClean) {
    struct Case {
        const char* name;
        std::function<void(db::Connection&)> leave;
    };
    const std::vector<Case> cases{
        {"open transaction",
         [](db::Connection& c) {
             c.execute("BEGIN");
             // The transaction was begun as plain SQL, so the depth is set by hand. The last case
             // opens one without setting it, so a cleanup that went by the depth alone would miss
             // that transaction.
             c.transactionDepth = 1;
             c.execute(insertProperty, {std::string("left"), std::string("x")});
         }},
        {"statement in the middle of its rows",
         [](db::Connection& c) {
             auto& rows = c.prepare("SELECT KEY FROM CUSTOM_PROPERTIES");
             // A single step stops on the first of the stored rows and leaves the statement busy.
             // On an empty table that step would already finish it, which is why rows are put in
             // before the case runs.
             rows.executeStep();
         }},
        {"both",
         [](db::Connection& c) {
             c.execute("BEGIN");
             c.execute(insertProperty, {std::string("left"), std::string("x")});
             c.prepare("SELECT KEY FROM CUSTOM_PROPERTIES").executeStep();
         }},
    };
    for (const auto& test : cases) {
        TempFolder folder;
        auto database = openFile(folder.file("clean.db"));
        properties(database).put("a", "1");
        properties(database).put("b", "2");
        mark(*database);
        database->run<void>(test.leave);
        database->run<void>([&](db::Connection& c) {
            EXPECT_TRUE(c.autocommit()) << test.name;
            EXPECT_EQ(c.transactionDepth, 0) << test.name;
            EXPECT_EQ(busyStatements(c), 0) << test.name;
        });
        EXPECT_TRUE(marked(*database)) << test.name;
        // The open transaction must have been rolled back; a commit would also end it but would
        // leave this row behind.
        EXPECT_EQ(properties(database).get("left"), std::nullopt) << test.name;
        // No snapshot is held: another connection folds the whole log.
        SQLite::Database other(folder.file("clean.db"), SQLite::OPEN_READWRITE);
        // The first column of the checkpoint's result is its busy flag: 0 when it ran through, 1
        // when another connection's read or write stood in the way.
        EXPECT_EQ(other.execAndGet("PRAGMA wal_checkpoint(TRUNCATE)").getInt(), 0) << test.name;
        database->close();
    }
}

TEST(DatabaseHandle, AStatementThatFailedServesTheNextAction) {
    TempFolder folder;
    auto database = openFile(folder.file("again.db"));
    exec(*database, insertProperty, {std::string("k"), std::string("1")});
    // The same SQL text fails and is then used again with other values, so the failed run must
    // leave neither its error nor its bindings to the next one.
    EXPECT_THROW(exec(*database, insertProperty, {std::string("k"), std::string("2")}),
                 engine::UniqueKeyViolationException);
    EXPECT_EQ(exec(*database, insertProperty, {std::string("other"), std::string("3")}), 1);

    // Fails while running, not while being prepared: INT64_MIN + 1 - 1 is INT64_MIN, whose
    // absolute value does not fit in 64 bits, while 5 gives 4. The rows inserted above are needed,
    // since abs is evaluated once per row.
    const std::string overflow = "SELECT abs(? - 1) FROM CUSTOM_PROPERTIES";
    EXPECT_THROW(count(*database, overflow, {std::int64_t{INT64_MIN + 1}}), engine::DatabaseException);
    EXPECT_EQ(count(*database, overflow, {std::int64_t{5}}), 4);
}

TEST(DatabaseHandle, ConnectionsThatFailedBadlyAreDropped) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        // Whether the action after the failure must run on a connection without the mark.
        bool dropped;
    };
    const std::vector<Case> cases{
        {"corrupt", [] { throw SQLite::Exception("engine failure", SQLITE_CORRUPT); }, true},
        {"I/O error", [] { throw SQLite::Exception("engine failure", SQLITE_IOERR_WRITE); }, true},
        {"not a database", [] { throw SQLite::Exception("engine failure", SQLITE_NOTADB); }, true},
        {"disk full", [] { throw SQLite::Exception("engine failure", SQLITE_FULL); }, true},
        {"nested I/O error",
         [] {
             try {
                 throw SQLite::Exception("engine failure", SQLITE_IOERR_FSYNC);
             } catch (...) {
                 // The outer exception is a plain runtime_error, so the engine's code is found
                 // only by unwrapping what is nested in it.
                 std::throw_with_nested(std::runtime_error("wrapped"));
             }
         },
         true},
        {"constraint", [] { throw SQLite::Exception("engine failure", SQLITE_CONSTRAINT_PRIMARYKEY); }, false},
        {"plain error", [] { throw SQLite::Exception("engine failure", SQLITE_ERROR); }, false},
        {"failure of the action", [] { throw std::invalid_argument("bad"); }, false},
    };
    TempFolder folder;
    auto database = openFile(folder.file("dropped.db"));
    for (const auto& test : cases) {
        // Made anew in each round, as a case that drops the connection takes the mark with it.
        mark(*database);
        EXPECT_ANY_THROW(database->run<void>([&](db::Connection&) { test.fail(); })) << test.name;
        EXPECT_EQ(marked(*database), !test.dropped) << test.name;
        properties(database).put(test.name, "still works");
        EXPECT_EQ(properties(database).get(test.name), "still works") << test.name;
    }
}

TEST(DatabaseHandle, AReplacedFileIsReadAnew) {
    TempFolder folder;
    TempFolder elsewhere;
    const auto path = folder.file("swap.db");
    auto database = openFile(path);
    properties(database).put("k", "first");
    properties(openFile(elsewhere.file("swap.db"))).put("k", "second");
    // On POSIX systems a connection opened before the rename still refers to the former file and
    // would go on reading "first". The rename needs both folders on one file system.
    std::filesystem::rename(elsewhere.file("swap.db"), path);
    EXPECT_EQ(properties(database).get("k"), "second");
    database->close();
    EXPECT_EQ(properties(openFile(path)).get("k"), "second");
}

// The file of a catalog removed while work that counts itself (a read streamed over many actions) runs: the actions
// of that work read on from the file it began on, also after a drop of the idle connections (a burst), while new
// actions find no file. A file that took the place of the former one is read by all: its connections would take the
// former file's log, which may lie at the path.
TEST(DatabaseHandle, WorkUnderWayReadsOnFromItsFileRemovedBesideIt) {
    struct Case {
        const char* name;
        bool replaced;  // else removed
        bool burst;     // more connections at once than the handle keeps, before the file goes
        // What read() gives outside the entered work: the stored value, or "fails" when the action
        // throws.
        const char* newAction;
        const char* underWay;
    };
    const Case cases[] = {{"removed", false, false, "fails", "first"},
                          {"removed after a burst", false, true, "fails", "first"},
                          {"replaced", true, false, "second", "second"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TempFolder folder;
        TempFolder elsewhere;
        const auto path = folder.file("gone.db");
        auto database = openFile(path);
        properties(database).put("k", "first");
        if (test.replaced) properties(openFile(elsewhere.file("gone.db"))).put("k", "second");
        // Counts this test as work under way until leave() below; both kinds of read in between
        // depend on it.
        ASSERT_TRUE(database->db().enter());
        const auto read = [&]() -> std::string {
            try {
                return properties(database).get("k").value_or("none");
            } catch (const std::exception&) {
                return "fails";
            }
        };
        const auto underWay = [&] {
            // Lives as long as this lambda's call, so only the read inside it counts as part of
            // the entered work.
            const db::DatabaseHandle::ForEnteredWork entered(database->db());
            return read();
        };
        const auto fresh = read;
        EXPECT_EQ(underWay(), "first");
        if (test.burst) {
            std::vector<std::unique_ptr<db::Connection>> burst;
            // All are acquired before the first is given back, otherwise one connection could
            // serve every turn. Giving them back then exceeds maxIdle by at least 8.
            for (std::size_t i = 0; i < db::DatabaseHandle::maxIdle + 8; ++i) {
                burst.push_back(database->db().acquire(std::chrono::seconds(3)));
            }
            for (auto& connection : burst) database->db().giveBack(std::move(connection));
        }
        if (test.replaced) {
            std::filesystem::rename(elsewhere.file("gone.db"), path);
        } else {
            // The first, empty extension removes the database file itself; remove() does not throw
            // when a log file is absent.
            for (const auto* extension : {"", "-wal", "-shm"}) std::filesystem::remove(path + extension);
        }
        // The two kinds of read alternate, so that neither may change what the other sees.
        EXPECT_EQ(fresh(), test.newAction);
        EXPECT_EQ(underWay(), test.underWay);
        EXPECT_EQ(fresh(), test.newAction);
        EXPECT_EQ(underWay(), test.underWay);
        database->db().leave();
        EXPECT_EQ(fresh(), test.newAction);
        database->close();
    }
}

// A close waits for no work that counts itself: it returns while the work still runs, which reads on, and the
// connections go (the log folded and removed) once the work has ended.
TEST(DatabaseHandle, ACloseReturnsWhileWorkUnderWayRunsAndEndsWithIt) {
    TempFolder folder;
    const auto path = folder.file("closing.db");
    // A close that waited for the work would not return within the test's bound.
    engine::DatabaseSettings settings;
    settings.lockDeadline = std::chrono::minutes(10);
    auto database = openFile(path, settings);
    properties(database).put("k", "v");
    ASSERT_TRUE(database->db().enter());
    // Runs on its own thread so that a close that blocks can be noticed.
    auto closing = std::async(std::launch::async, [&] { database->close(); });
    // Kept in a variable and checked at the end: leaving the test here would skip leave(), and the
    // future's destructor would then wait for a blocked close.
    const bool returned = closing.wait_for(support::BackgroundWorkLimit) == std::future_status::ready;
    EXPECT_THROW(properties(database).get("k"), engine::DatabaseClosedException);
    {
        const db::DatabaseHandle::ForEnteredWork entered(database->db());
        EXPECT_EQ(properties(database).get("k"), "v");
    }
    EXPECT_TRUE(std::filesystem::exists(path + "-wal"));
    database->db().leave();
    closing.wait();
    EXPECT_TRUE(returned) << "the close waited for the work";
    // Checked without polling, so the log must be gone by the time leave() and the close have both
    // returned.
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
}

TEST(DatabaseHandle, ConcurrentActionsNeverShareAConnection) {
    TempFolder folder;
    auto database = openFile(folder.file("threads.db"));
    std::mutex mutex;
    std::set<sqlite3*> inUse;
    // Guarded by the mutex like the set; read without it only after all threads are joined.
    int shared = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                database->run<void>(db::transactionally<void>([&](db::Connection& c) {
                    {
                        std::lock_guard lock(mutex);
                        // The insert reports false when the handle is already in the set, meaning
                        // another action is using that connection at this moment.
                        if (!inUse.insert(c.raw().getHandle()).second) ++shared;
                    }
                    // Given back also when the write fails (a busy database on a loaded machine), before its retry.
                    struct GiveBack {
                        std::mutex& mutex;
                        std::set<sqlite3*>& inUse;
                        sqlite3* handle;
                        // Runs while the action still has the connection. Were the handle erased
                        // later, the next thread could get the connection first and be counted as
                        // sharing it.
                        ~GiveBack() {
                            std::lock_guard lock(mutex);
                            inUse.erase(handle);
                        }
                    } giveBack{mutex, inUse, c.raw().getHandle()};
                    c.execute(insertProperty, {std::to_string(t) + "-" + std::to_string(i), std::string("v")});
                }));
                EXPECT_EQ(properties(database).get(std::to_string(t) + "-" + std::to_string(i)), "v");
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(shared, 0);
    // 8 threads times 50 keys, each key made of thread and turn, so a lost or doubled write would
    // show.
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM CUSTOM_PROPERTIES"), 400);
    database->close();
}

TEST(DatabaseHandle, CursorsRunOnKeptConnectionsAndGiveThemBack) {
    TempFolder folder;
    auto database = openFile(folder.file("cursor.db"));
    for (const auto* key : {"a", "b", "c"}) properties(database).put(key, "v");
    mark(*database);
    auto marks = database->cursor<std::int64_t>("SELECT COUNT(*) FROM temp.sqlite_master WHERE name = 'MARK'", {},
                                                [](SQLite::Statement& row) { return row.getColumn(0).getInt64(); });
    // The count is 1 only if the cursor runs on the connection marked above.
    EXPECT_EQ(marks.next(), 1);
    EXPECT_FALSE(marks.next());
    {
        // Abandoned after the first of three rows; the end of this block has to reset its
        // statement and hand the connection back.
        auto left = database->cursor<std::string>("SELECT KEY FROM CUSTOM_PROPERTIES ORDER BY KEY", {},
                                                  [](SQLite::Statement& row) { return row.getColumn(0).getString(); });
        EXPECT_EQ(left.next(), "a");
    }
    database->run<void>([](db::Connection& c) { EXPECT_EQ(busyStatements(c), 0); });
    // The exhausted cursor `marks` is still in scope, so finding the mark shows that it gave its
    // connection back at its last row, not at its destruction.
    EXPECT_TRUE(marked(*database));
    database->close();
}

// An SQLite memory database vanishes with its last connection. The first count shows the row
// outliving the action that wrote it, the second that reopening under the same name after a close
// starts empty.
TEST(DatabaseHandle, MemoryDatabaseLivesUntilClosed) {
    auto database = openMemory("kept-memory");
    addLayer(*database, "layer", "versioned");
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM CONFIG_LAYERS"), 1);
    database->close();
    auto again = openMemory("kept-memory");
    EXPECT_EQ(count(*again, "SELECT COUNT(*) FROM CONFIG_LAYERS"), 0);
    again->close();
}

}  // namespace database_handle_test
