#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "LocalDbTestSupport.h"
#include "platform/data/local/common/db/Logging.h"
#include "platform/data/local/common/db/WriteScopes.h"
#include "support/RefusedCalls.h"

namespace group_commit_test {

using namespace localdb_test;

namespace {

const std::string insertProperty = "INSERT INTO CUSTOM_PROPERTIES (KEY, VALUE) VALUES (?, ?)";

void insert(db::Connection& connection, const std::string& key) {
    connection.execute(insertProperty, {key, std::string("v")});
}

// Whether another connection of the file sees the key: the write behind it was committed.
bool committed(const std::string& path, const std::string& key) {
    SQLite::Database raw(path, SQLite::OPEN_READONLY);
    SQLite::Statement query(raw, "SELECT COUNT(*) FROM CUSTOM_PROPERTIES WHERE KEY = ?");
    query.bind(1, key);
    return query.executeStep() && query.getColumn(0).getInt() == 1;
}

// One writer that holds its group open until `queued` more writers wait behind it, then those writers; each
// writer's outcome is its failure's message, or "" for success.
struct HeldGroup {
    ds::CatalogDatabase& database;
    std::vector<std::function<void(db::Connection&)>> writers;
    std::vector<bool> singleStatement = {};  // the writers that write in a SingleStatementWrites scope

    std::vector<std::string> run() {
        std::promise<void> held;
        auto holding = held.get_future();
        std::vector<std::string> outcomes(writers.size() + 1);
        std::thread first([&] {
            database.write<void>([&](db::Connection& c) {
                insert(c, "first");
                held.set_value();
                // The others queue while this group runs; they make up the next one.
                while (database.db().queuedWriters() < writers.size()) std::this_thread::yield();
            });
        });
        holding.wait();
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < writers.size(); ++i) {
            threads.emplace_back([&, i] {
                std::optional<db::SingleStatementWrites> scope;
                if (i < singleStatement.size() && singleStatement[i]) scope.emplace();
                try {
                    database.write<void>(writers[i]);
                } catch (const std::exception& failure) {
                    outcomes[i + 1] = failure.what();
                    if (outcomes[i + 1].empty()) outcomes[i + 1] = "failed";
                }
            });
        }
        first.join();
        for (auto& thread : threads) thread.join();
        return outcomes;
    }
};

// Runs `body` in a child that opened the file, stored "before" in it and ran `beforehand`, once the kernel refuses
// these system calls with `error`; the child's exit code: what `body` returns, with 64 when something threw. Empty
// when no seccomp filter can be installed here.
std::optional<int> refusing(std::initializer_list<int> calls, int error, const std::string& path,
                            const std::function<void(ds::CatalogDatabase&)>& beforehand,
                            const std::function<int(ds::CatalogDatabase&)>& body) {
    const pid_t child = ::fork();
    if (child < 0) return 64;
    if (child == 0) {
        int outcome = 0;
        try {
            auto database = openFile(path);
            database->write<void>([](db::Connection& c) { insert(c, "before"); });
            if (beforehand) beforehand(*database);
            if (!test_support::refuseSystemCalls(calls, error)) ::_exit(2);
            outcome = body(*database);
        } catch (...) {
            outcome |= 64;
        }
        ::_exit(outcome);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 64;
    if (WEXITSTATUS(status) == 2) return std::nullopt;
    return WEXITSTATUS(status);
}

// `refusing` the syncs, with 32 when "before" is gone.
std::optional<int> withoutSyncs(const std::string& path, const std::function<int(ds::CatalogDatabase&)>& body) {
    return refusing({SYS_fdatasync, SYS_fsync}, EIO, path, {}, [&](ds::CatalogDatabase& database) {
        const int outcome = body(database);
        return committed(path, "before") ? outcome : outcome | 32;
    });
}

// Leaves the connection unfit to serve again (a transaction opens as it goes back), so that it is closed then.
void leaveUnfit(db::Connection& connection) {
    connection.atRelease(
        [&connection] { sqlite3_exec(connection.raw().getHandle(), "BEGIN", nullptr, nullptr, nullptr); });
}

// Whether the failure, or one of its causes, is one for want of descriptors (which the local server answers 503).
bool forWantOfFiles(const std::exception& failure) {
    if (dynamic_cast<const engine::TooManyOpenFilesException*>(&failure) != nullptr) return true;
    try {
        std::rethrow_if_nested(failure);
    } catch (const std::exception& cause) {
        return forWantOfFiles(cause);
    } catch (...) {
    }
    return false;
}

// The outcome of a write: "stored", "no files" for a failure for want of descriptors, else the failure's message.
std::string writeOutcome(ds::CatalogDatabase& database, const std::function<void(db::Connection&)>& work) {
    try {
        database.write<void>(work);
    } catch (const std::exception& e) {
        return forWantOfFiles(e) ? "no files" : e.what();
    }
    return "stored";
}

}  // namespace

TEST(GroupCommit, WritersQueuedBehindAGroupShareTheNextCommit) {
    TempFolder folder;
    const auto path = folder.file("group.db");
    auto database = openFile(path);
    const auto before = database->db().groupCommits();
    constexpr int writers = 16;
    int unseen = 0;
    HeldGroup group{*database, {}};
    for (int i = 0; i < writers; ++i) {
        group.writers.push_back([i](db::Connection& c) { insert(c, "w" + std::to_string(i)); });
    }
    const auto outcomes = group.run();
    for (const auto& outcome : outcomes) EXPECT_EQ(outcome, "");
    for (int i = 0; i < writers; ++i) {
        if (!committed(path, "w" + std::to_string(i))) ++unseen;
    }
    EXPECT_EQ(unseen, 0);
    EXPECT_TRUE(committed(path, "first"));
    // The held group and one more for all sixteen.
    EXPECT_EQ(database->db().groupCommits() - before, 2u);
    database->close();
}

// The log is synced on connections kept for that: one connection commits group after group while writers keep the
// handle busy, and the syncs, at most maxSyncs at once, open no more than that many.
TEST(GroupCommit, GroupsOneAfterAnotherCommitOnOneConnection) {
    TempFolder folder;
    const auto path = folder.file("one.db");
    auto database = openFile(path);
    database->write<void>([](db::Connection& c) { insert(c, "warm"); });
    const auto opened = database->db().connectionsOpened();
    const auto syncs = database->db().logSyncs();
    constexpr int threads = 8;
    constexpr int writes = 25;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < writes; ++i) {
                database->write<void>(
                    [&](db::Connection& c) { insert(c, "t" + std::to_string(t) + "-" + std::to_string(i)); });
            }
        });
    }
    for (auto& writer : writers) writer.join();
    EXPECT_GT(database->db().logSyncs(), syncs);
    // The warm write opened the committing connection and one kept for syncs.
    EXPECT_LE(database->db().connectionsOpened() - opened,
              static_cast<std::uint64_t>(db::DatabaseHandle::maxSyncs - 1));
    int unseen = 0;
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < writes; ++i) {
            if (!committed(path, "t" + std::to_string(t) + "-" + std::to_string(i))) ++unseen;
        }
    }
    EXPECT_EQ(unseen, 0);
    database->close();
}

// Also for writers of one statement each (SingleStatementWrites), which get no savepoint of their own.
TEST(GroupCommit, AFailingWriterLosesOnlyItsOwnChangesAndGetsItsOwnFailure) {
    TempFolder folder;
    const auto path = folder.file("failing.db");
    auto database = openFile(path);
    properties(database).put("taken", "v");
    HeldGroup group{*database,
                    {
                        [](db::Connection& c) { insert(c, "a"); },
                        [](db::Connection& c) {
                            insert(c, "b");
                            throw std::runtime_error("b gives up");
                        },
                        [](db::Connection& c) {
                            insert(c, "c1");
                            insert(c, "taken");  // a primary-key clash
                        },
                        [](db::Connection& c) { insert(c, "d"); },
                        // One statement whose second row clashes: the engine undoes its first row too.
                        [](db::Connection& c) {
                            c.execute("INSERT INTO CUSTOM_PROPERTIES (KEY, VALUE) VALUES ('s1', 'v'), ('taken', 'v')");
                        },
                        [](db::Connection& c) {
                            c.query("SELECT COUNT(*) FROM CUSTOM_PROPERTIES", {}, [](SQLite::Statement&) {});
                            throw std::runtime_error("refused before writing");
                        },
                        [](db::Connection& c) { insert(c, "s2"); },
                    },
                    {false, false, false, false, true, true, true}};
    const auto outcomes = group.run();
    EXPECT_EQ(outcomes[1], "");
    EXPECT_EQ(outcomes[2], "b gives up");
    EXPECT_NE(outcomes[3], "");
    EXPECT_EQ(outcomes[4], "");
    EXPECT_NE(outcomes[5], "");
    EXPECT_EQ(outcomes[6], "refused before writing");
    EXPECT_EQ(outcomes[7], "");
    for (const auto* key : {"first", "a", "d", "s2"}) EXPECT_TRUE(committed(path, key)) << key;
    for (const auto* key : {"b", "c1", "s1"}) EXPECT_FALSE(committed(path, key)) << key;
    // The connection of the group serves the next write.
    properties(database).put("after", "v");
    database->write<void>([](db::Connection& c) { insert(c, "later"); });
    EXPECT_TRUE(committed(path, "later"));
    database->close();
}

TEST(GroupCommit, ACommitThatFailsFailsEveryWriterOfTheGroupAndStoresNothing) {
    TempFolder folder;
    const auto path = folder.file("commit.db");
    auto database = openFile(path);
    // A deferred foreign key is checked by the commit only.
    exec(*database, "CREATE TABLE PARENT (ID INTEGER PRIMARY KEY)");
    exec(*database, "CREATE TABLE CHILD (PARENT_ID INTEGER REFERENCES PARENT (ID) DEFERRABLE INITIALLY DEFERRED)");
    HeldGroup group{*database,
                    {
                        [](db::Connection& c) { insert(c, "a"); },
                        [](db::Connection& c) { c.execute("INSERT INTO CHILD (PARENT_ID) VALUES (42)"); },
                        [](db::Connection& c) { insert(c, "c"); },
                    }};
    const auto outcomes = group.run();
    for (std::size_t i = 1; i < outcomes.size(); ++i) EXPECT_NE(outcomes[i], "") << i;
    EXPECT_TRUE(committed(path, "first"));
    for (const auto* key : {"a", "c"}) EXPECT_FALSE(committed(path, key)) << key;
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM CHILD"), 0);
    database->write<void>([](db::Connection& c) { insert(c, "later"); });
    EXPECT_TRUE(committed(path, "later"));
    database->close();
}

TEST(GroupCommit, AWriteInsideAWriterIsPartOfIt) {
    TempFolder folder;
    const auto path = folder.file("nested.db");
    auto database = openFile(path);
    database->write<void>([&](db::Connection& c) {
        insert(c, "outer");
        database->write<void>([](db::Connection& inner) { insert(inner, "inner"); });
    });
    EXPECT_TRUE(committed(path, "outer"));
    EXPECT_TRUE(committed(path, "inner"));
    EXPECT_THROW(database->write<void>([&](db::Connection& c) {
        insert(c, "outer-2");
        database->write<void>([](db::Connection& inner) { insert(inner, "inner-2"); });
        throw std::runtime_error("undone");
    }),
                 std::runtime_error);
    EXPECT_FALSE(committed(path, "outer-2"));
    EXPECT_FALSE(committed(path, "inner-2"));
    database->close();
}

TEST(GroupCommit, AGroupThatMeetsABusyDatabaseIsTriedAgainWhole) {
    TempFolder folder;
    const auto path = folder.file("busy.db");
    FakeTime time;
    auto database = openFile(path, time.settings());
    // Another process holds the write lock until the runner's second pause.
    auto other = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE);
    other->exec("BEGIN IMMEDIATE");
    other->exec("INSERT INTO CUSTOM_PROPERTIES (KEY, VALUE) VALUES ('other', 'v')");
    time.onPause = [&](int pauses) {
        if (pauses == 2 && other) {
            other->exec("COMMIT");
            other.reset();
        }
    };
    database->write<void>([](db::Connection& c) { insert(c, "mine"); });
    EXPECT_GE(time.pauses.size(), 2u);
    EXPECT_TRUE(committed(path, "other"));
    EXPECT_TRUE(committed(path, "mine"));
    database->close();
}

// A writer returns only once the log is synced through its commit: in a child whose syncs the kernel refuses, the
// writer gets the failure, and the catalog takes no later write, since what the log lost cannot be told.
TEST(GroupCommit, AFailedSyncOfTheLogFailsItsWritersAndEveryLaterOne) {
    TempFolder folder;
    const auto path = folder.file("sync.db");
    const auto outcome = withoutSyncs(path, [&](ds::CatalogDatabase& database) {
        int outcome = 0;
        const auto failure = [&](const std::string& key) -> std::string {
            try {
                database.write<void>([&](db::Connection& c) { insert(c, key); });
            } catch (const std::exception& e) {
                return e.what();
            }
            return "";
        };
        const auto first = failure("unsynced");
        const auto second = failure("later");
        if (first.find("Could not sync the write-ahead log") == std::string::npos) outcome |= 4;
        if (second.find("Could not sync the write-ahead log") == std::string::npos) outcome |= 8;
        if (committed(path, "later")) outcome |= 16;
        return outcome;
    });
    if (!outcome) GTEST_SKIP() << "no seccomp filter can be installed here";
    // 4: the writer was not told, 8: a later writer was not refused, 16: a later write was stored, 32: the synced
    // write is gone, 64: something else failed.
    EXPECT_EQ(*outcome, 0);
    // Opened again, the file takes writes.
    auto database = openFile(path);
    database->write<void>([](db::Connection& c) { insert(c, "reopened"); });
    EXPECT_TRUE(committed(path, "reopened"));
    EXPECT_TRUE(committed(path, "before"));
    database->close();
}

// The failed sync refuses every later write in its answer only: the user, who must open the file again, is told once
// in the process, on standard error where the log shows no warnings, else in the log, however many writes follow.
TEST(GroupCommit, AFailedSyncIsToldOnceThoughEveryLaterWriteIsRefused) {
    for (const bool logged : {false, true}) {
        SCOPED_TRACE(logged);
        TempFolder folder;
        const auto path = folder.file("told.db");
        const auto outcome = withoutSyncs(path, [&](ds::CatalogDatabase& database) {
            std::vector<std::string> notices;
            db::setNoticeSink([&notices](const std::string& text) { notices.push_back(text); });
            std::optional<LogCapture> log;
            const auto logger = db::namedLogger("com.ostrel.platform.data.local.common.db.Database");
            if (logged) {
                log.emplace("com.ostrel.platform.data.local.common.db.Database");
            } else {
                logger->set_level(spdlog::level::off);
            }
            int refused = 0;
            for (int i = 0; i < 50; ++i) {
                try {
                    database.write<void>([&](db::Connection& c) { insert(c, "w" + std::to_string(i)); });
                } catch (const std::exception& e) {
                    if (std::string(e.what()).find("Could not sync the write-ahead log") != std::string::npos) {
                        ++refused;
                    }
                }
            }
            std::vector<std::string> told = notices;
            if (log) {
                told.clear();
                for (const auto& line : log->lines()) {
                    if (line.find("write-ahead log") != std::string::npos) told.push_back(line);
                }
                if (!notices.empty()) return 16;
            }
            db::setNoticeSink({});
            if (refused != 50) return 4;
            if (told.size() != 1) return 8;
            const auto& text = told.front();
            const bool says = text.find(path) != std::string::npos && text.find("restart") != std::string::npos;
            return says ? 0 : 16;
        });
        if (!outcome) GTEST_SKIP() << "no seccomp filter can be installed here";
        // 4: a write was not refused for the failed sync, 8: not told exactly once, 16: told elsewhere or without
        // the file and what to do, 32: the synced write is gone, 64: something else failed.
        EXPECT_EQ(*outcome, 0);
    }
}

// A sync of the log that finds no descriptor for a connection to run on (none idle, none can be opened) waits for one
// as an action does. The write it is for was committed (another connection sees it): its writer is never told to send
// it again. It succeeds once a connection comes back; with the waits ended the sync cannot run, and the writer fails
// as after a failed sync, told that its write was stored, not as for want of files (which is answered 503). Later
// writers are taken: nothing of the log was lost. In a child whose opens the kernel refuses; beforehand no connection
// is left kept for syncs, and two stay lent out, as to reads under way, so that the idle ones are not dropped: one is
// given back while the sync waits, or once the first writer has its answer. The group's connection is left unfit by
// its writer, so that it is closed instead of kept for the sync.
TEST(GroupCommit, ASyncWithoutADescriptorWaitsForOneAndTellsItsWriterTheWriteWasStored) {
    struct Case {
        const char* name;
        bool whileWaiting;  // the connection is given back while the sync waits; else the waits are ended first
        bool synced;        // the first writer succeeds; else it is told that its write was stored
    };
    for (const auto& c : {Case{"waits ended", false, false}, Case{"a connection given back", true, true}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto path = folder.file("nofiles.db");
        std::unique_ptr<db::Connection> reading;  // lent out to the end
        std::unique_ptr<db::Connection> comingBack;
        const auto beforehand = [&](ds::CatalogDatabase& database) {
            auto& handle = database.db();
            // Its close drops the idle connections and the one kept for syncs.
            auto unfit = handle.acquire(std::chrono::seconds(3));
            leaveUnfit(*unfit);
            handle.giveBack(std::move(unfit));
            reading = handle.acquire(std::chrono::seconds(3));
            comingBack = handle.acquire(std::chrono::seconds(3));
            // The one that the first group takes.
            handle.giveBack(handle.acquire(std::chrono::seconds(3)));
        };
        const auto outcome =
            refusing({SYS_open, SYS_openat}, EMFILE, path, beforehand, [&](ds::CatalogDatabase& database) {
                auto& handle = database.db();
                if (!c.whileWaiting) handle.endFilesWaits();
                std::atomic<bool> answered{false};
                std::thread givingBack;
                if (c.whileWaiting) {
                    givingBack = std::thread([&] {
                        while (handle.filesWaits() == 0 && !answered.load()) std::this_thread::yield();
                        handle.giveBack(std::move(comingBack));
                    });
                }
                const auto first = writeOutcome(database, [](db::Connection& connection) {
                    insert(connection, "unsynced");
                    leaveUnfit(connection);
                });
                answered = true;
                if (givingBack.joinable()) givingBack.join();
                handle.giveBack(std::move(comingBack));
                const auto later =
                    writeOutcome(database, [](db::Connection& connection) { insert(connection, "later"); });
                const bool told = c.synced ? first == "stored"
                                           : first.find("was stored") != std::string::npos &&
                                                 first.find("for want of a file descriptor") != std::string::npos;
                if (!told) std::fprintf(stderr, "the first writer's answer: %s\n", first.c_str());
                const bool waited = !c.whileWaiting || handle.filesWaits() > 0;
                return (told ? 0 : 4) | (later == "stored" ? 0 : 8) | (waited ? 0 : 16);
            });
        if (!outcome) GTEST_SKIP() << "no seccomp filter can be installed here";
        // 4: the first writer was told otherwise, 8: a later writer was refused, 16: the sync did not wait, 64:
        // something else failed.
        EXPECT_EQ(*outcome, 0);
        EXPECT_TRUE(committed(path, "unsynced"));
        EXPECT_TRUE(committed(path, "later"));
    }
}

// Writers on many threads, some failing by themselves: each gets its own outcome, and exactly the writes that
// succeeded are stored, whichever groups they fell into.
TEST(GroupCommit, ManyWritersOnManyThreadsGetTheirOwnOutcomes) {
    TempFolder folder;
    const auto path = folder.file("many.db");
    auto database = openFile(path);
    properties(database).put("taken", "v");
    constexpr int threads = 16;
    constexpr int writes = 40;
    // How write i of a thread ends: stored, thrown by its work, or refused by a primary-key clash.
    enum Outcome { stored, thrown, clashed };
    const auto planned = [](int i) { return i % 5 == 1 ? thrown : i % 7 == 3 ? clashed : stored; };
    std::vector<std::vector<std::string>> failures(threads, std::vector<std::string>(writes));
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < writes; ++i) {
                const auto key = "t" + std::to_string(t) + "-" + std::to_string(i);
                try {
                    database->write<void>([&](db::Connection& c) {
                        insert(c, key);
                        if (planned(i) == thrown) throw std::runtime_error(key + " gives up");
                        if (planned(i) == clashed) insert(c, "taken");
                    });
                } catch (const std::exception& e) {
                    failures[t][i] = e.what();
                    if (failures[t][i].empty()) failures[t][i] = "failed";
                }
            }
        });
    }
    for (auto& writer : writers) writer.join();
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < writes; ++i) {
            const auto key = "t" + std::to_string(t) + "-" + std::to_string(i);
            switch (planned(i)) {
                case stored:
                    EXPECT_EQ(failures[t][i], "") << key;
                    break;
                case thrown:
                    EXPECT_EQ(failures[t][i], key + " gives up");
                    break;
                case clashed:
                    EXPECT_NE(failures[t][i], "") << key;
                    EXPECT_EQ(failures[t][i].find("gives up"), std::string::npos) << key;
                    break;
            }
            EXPECT_EQ(committed(path, key), planned(i) == stored) << key;
        }
    }
    database->close();
}

// In a child whose syncs the kernel refuses, writers on many threads all fail with the failed sync, whether their
// group met it or came after it, and none of them waits for ever.
TEST(GroupCommit, AFailedSyncFailsEveryWriterOfManyThreads) {
    TempFolder folder;
    const auto path = folder.file("many-sync.db");
    const auto outcome = withoutSyncs(path, [](ds::CatalogDatabase& database) {
        constexpr int threads = 12;
        constexpr int writes = 10;
        std::atomic<int> succeeded{0};
        std::atomic<int> otherwise{0};
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t) {
            writers.emplace_back([&, t] {
                for (int i = 0; i < writes; ++i) {
                    try {
                        database.write<void>(
                            [&](db::Connection& c) { insert(c, "t" + std::to_string(t) + "-" + std::to_string(i)); });
                        ++succeeded;
                    } catch (const std::exception& e) {
                        if (std::string(e.what()).find("Could not sync the write-ahead log") == std::string::npos) {
                            ++otherwise;
                        }
                    }
                }
            });
        }
        for (auto& writer : writers) writer.join();
        return (succeeded != 0 ? 4 : 0) | (otherwise != 0 ? 8 : 0);
    });
    if (!outcome) GTEST_SKIP() << "no seccomp filter can be installed here";
    // 4: a writer was acknowledged without a sync, 8: a writer failed otherwise, 32: the synced write is gone, 64:
    // something else failed.
    EXPECT_EQ(*outcome, 0);
}

TEST(GroupCommit, AClosedDatabaseRefusesWriters) {
    TempFolder folder;
    auto database = openFile(folder.file("closed.db"));
    database->close();
    EXPECT_THROW(database->write<void>([](db::Connection& c) { insert(c, "late"); }), engine::DatabaseClosedException);
}

}  // namespace group_commit_test
