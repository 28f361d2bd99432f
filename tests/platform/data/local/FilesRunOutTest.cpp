// A catalog's connections when the process has no file descriptor left to open one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LocalDbTestSupport.h"
#include "platform/data/local/common/db/ProfileRunner.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/LocalDataService.h"
#include "platform/data/local/server/ServerTestSupport.h"
#include "support/NoDescriptorLeft.h"
#include "support/TempDir.h"

namespace files_run_out_test {

using namespace localdb_test;
using qev::test::NoDescriptorLeft;

namespace {

// A handle on a catalog file in the write-ahead mode holding one row.
std::shared_ptr<db::DatabaseHandle> handleOn(const std::string& path) {
    engine::ConnectionSettings settings;
    settings.filename = path;
    settings.walJournal = true;
    settings.description = path;
    auto handle = std::make_shared<db::DatabaseHandle>(settings);
    handle->withConnection([](db::Connection& c) { c.execute("CREATE TABLE IF NOT EXISTS T (X INTEGER)"); },
                           std::chrono::seconds(3));
    handle->markSchemaReady();
    return handle;
}

std::int64_t rows(db::Connection& connection) {
    std::int64_t n = 0;
    connection.query("SELECT COUNT(*) FROM T", {}, [&](SQLite::Statement& row) { n = row.getColumn(0).getInt64(); });
    return n;
}

// The descriptors of this process open on the file.
std::size_t descriptorsOn(const std::string& path) {
    std::size_t open = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::equivalent(std::filesystem::read_symlink(entry.path(), error), path, error)) ++open;
    }
    return open;
}

// The rows of the table, counted in an action of the handle.
std::int64_t counted(db::DatabaseHandle& handle) {
    std::int64_t n = -1;
    handle.withConnection([&](db::Connection& c) { n = rows(c); }, std::chrono::seconds(3));
    return n;
}

// `counted` on a thread of its own, once it waits for a descriptor (or has ended).
std::future<std::int64_t> countedOnceWaiting(db::DatabaseHandle& handle) {
    auto counting = std::async(std::launch::async, [&handle] { return counted(handle); });
    // A guard of two minutes against a hang, not a figure under test.
    for (int i = 0; i < 12000 && handle.filesWaits() == 0 &&
                    counting.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready;
         ++i) {
    }
    return counting;
}

// The runner's clock: it moves only when the test moves it or the runner pauses, and is read on any thread.
struct SteppedClock {
    std::atomic<std::int64_t> elapsedMs{0};
    std::atomic<int> pauses{0};
    std::function<void(int)> onPause;  // given the count of pauses so far, on the thread that paused

    void advance(std::chrono::milliseconds by) { elapsedMs += by.count(); }
    engine::DatabaseSettings settings() {
        engine::DatabaseSettings s;
        s.busyTimeout = std::chrono::milliseconds(0);
        s.now = [this] {
            return std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(elapsedMs.load());
        };
        s.sleep = [this](std::chrono::milliseconds d) {
            advance(d);
            if (onPause) onPause(++pauses);
        };
        return s;
    }
};

// A runner of actions, as the catalogs run theirs, on a handle of its own.
class Runner : public db::ProfileRunner {
public:
    using db::ProfileRunner::ProfileRunner;
    ~Runner() override = default;
};

// A file of its own, with no connection of the process left open to it, and a handle and runner on it that the stepped
// clock times.
struct SteppedFile {
    TempFolder folder;
    std::string path = folder.file("stepped.db");
    SteppedClock clock;
    std::shared_ptr<const engine::ProfileConfig> profile;
    db::DatabaseHandle handle;
    Runner runner;

    SteppedFile()
        : profile((handleOn(path)->close(),
                   engine::ProfileConfig::apply(engine::Engine::SQLite, engine::FileEngineConfig{path, true},
                                                clock.settings()))),
          handle(profile->config()),
          runner(profile, handle) {
        handle.markSchemaReady();
    }
};

}  // namespace

// The engine keeps the descriptor of a closed connection while another connection holds a lock on the file: after
// a burst of more connections than the pool keeps, the process holds no more descriptors of the file than that.
TEST(FilesRunOut, ABurstLeavesNoMoreDescriptorsOfTheFileThanThePoolKeeps) {
    TempFolder folder;
    const auto path = folder.file("burst.db");
    auto handle = handleOn(path);
    std::vector<std::unique_ptr<db::Connection>> burst;
    for (std::size_t i = 0; i < db::DatabaseHandle::maxIdle + 20; ++i) {
        burst.push_back(handle->acquire(std::chrono::seconds(3)));
    }
    EXPECT_GE(descriptorsOn(path), burst.size());
    for (auto& connection : burst) handle->giveBack(std::move(connection));
    EXPECT_LE(descriptorsOn(path), db::DatabaseHandle::maxIdle);
    // The handle serves as before.
    std::int64_t n = -1;
    handle->withConnection([&](db::Connection& c) { n = rows(c); }, std::chrono::seconds(3));
    EXPECT_EQ(n, 0);
    handle->close();
}

// Actions that run while the idle connections of a burst are dropped keep the engine holding the descriptors of
// those closed beside them: once they are over too, the process holds no more descriptors of the file than the
// pool keeps.
TEST(FilesRunOut, ABurstEndingBesideOtherActionsLeavesNoMoreDescriptorsThanThePoolKeeps) {
    TempFolder folder;
    const auto path = folder.file("beside.db");
    auto handle = handleOn(path);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<db::Connection>> burst;
        for (std::size_t i = 0; i < db::DatabaseHandle::maxIdle + 40; ++i) {
            burst.push_back(handle->acquire(std::chrono::seconds(3)));
        }
        std::atomic<bool> stop{false};
        std::vector<std::thread> beside;
        for (int t = 0; t < 4; ++t) {
            beside.emplace_back([&] {
                while (!stop) {
                    handle->withConnection([](db::Connection& c) { rows(c); }, std::chrono::seconds(3));
                    std::this_thread::yield();
                }
            });
        }
        for (auto& connection : burst) handle->giveBack(std::move(connection));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop = true;
        for (auto& thread : beside) thread.join();
        EXPECT_LE(descriptorsOn(path), db::DatabaseHandle::maxIdle);
    }
    handle->close();
}

// Actions that come at once while all but one of the connections the pool keeps are lent out open one between
// them, and the others take it when it is given back: an action opens one beyond the pool only once it has waited
// `keptWait` for one. Nothing is closed beside the others then, so no drop of the idle ones follows the burst.
TEST(FilesRunOut, ActionsThatComeAtOnceOpenNoMoreThanThePoolKeeps) {
    TempFolder folder;
    auto handle = handleOn(folder.file("full.db"));
    std::vector<std::unique_ptr<db::Connection>> lent;
    for (std::size_t i = 0; i + 1 < db::DatabaseHandle::maxIdle; ++i) {
        lent.push_back(handle->acquire(std::chrono::seconds(3)));
    }
    const auto opened = handle->connectionsOpened();
    constexpr int actions = 8;
    std::atomic<int> ready{0};
    std::atomic<int> waitedOut{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < actions; ++t) {
        threads.emplace_back([&] {
            ++ready;
            while (ready < actions) std::this_thread::yield();
            const auto start = std::chrono::steady_clock::now();
            handle->withConnection([](db::Connection& c) { rows(c); }, std::chrono::seconds(3));
            if (std::chrono::steady_clock::now() - start >= db::DatabaseHandle::keptWait) ++waitedOut;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_LE(handle->connectionsOpened() - opened, static_cast<std::uint64_t>(1 + waitedOut));
    for (auto& connection : lent) handle->giveBack(std::move(connection));
    if (waitedOut == 0) {
        EXPECT_EQ(counted(*handle), 0);
        EXPECT_EQ(handle->connectionsOpened() - opened, 1u);
    }
    handle->close();
}

// An action that finds no idle connection and cannot open one waits for a lent one to come back, and runs on it. An
// opening that fails half-way (the file opens, its log cannot) frees no more than it took: it wakes the waiting action
// no more than nothing at all does, and the action tries no more meanwhile.
TEST(FilesRunOut, AnActionWaitsForALentConnectionInsteadOfFailing) {
    if (qev::test::Sanitized) GTEST_SKIP() << qev::test::SanitizersNeedDescriptors;
    // The descriptors left: none, or one, enough for the file and none for its log.
    for (const std::size_t left : {0u, 1u}) {
        SCOPED_TRACE(left);
        TempFolder folder;
        auto handle = handleOn(folder.file("lent.db"));
        auto lent = handle->acquire(std::chrono::seconds(3));
        std::future<std::int64_t> waiting;
        {
            NoDescriptorLeft none;
            ASSERT_TRUE(none.exhausted());
            none.free(left);
            waiting = countedOnceWaiting(*handle);
            EXPECT_EQ(handle->filesWaits(), 1u);
            // Nothing changes meanwhile: an action woken by a failed opening would try again, fail, and wait again.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_EQ(handle->filesWaits(), 1u);
            handle->giveBack(std::move(lent));
            ASSERT_EQ(waiting.wait_for(std::chrono::minutes(2)), std::future_status::ready);
        }
        EXPECT_EQ(waiting.get(), 0);
        handle->close();
    }
}

// Once the handle's waits are ended (its service stops), an action that waits for a descriptor fails at once, and so
// does a later one that finds none, though a connection is still lent out; with descriptors free it runs as before.
TEST(FilesRunOut, EndedWaitsFailTheWaitingAndTheLaterActions) {
    if (qev::test::Sanitized) GTEST_SKIP() << qev::test::SanitizersNeedDescriptors;
    TempFolder folder;
    auto handle = handleOn(folder.file("ended.db"));
    auto lent = handle->acquire(std::chrono::seconds(3));
    std::exception_ptr later;
    std::future<std::int64_t> waiting;
    {
        NoDescriptorLeft none;
        ASSERT_TRUE(none.exhausted());
        waiting = countedOnceWaiting(*handle);
        EXPECT_EQ(handle->filesWaits(), 1u);
        handle->endFilesWaits();
        ASSERT_EQ(waiting.wait_for(std::chrono::minutes(2)), std::future_status::ready);
        try {
            counted(*handle);
        } catch (...) {
            later = std::current_exception();
        }
    }
    EXPECT_THROW(waiting.get(), engine::TooManyOpenFilesException);
    ASSERT_TRUE(later);
    EXPECT_THROW(std::rethrow_exception(later), engine::TooManyOpenFilesException);
    EXPECT_EQ(handle->filesWaits(), 1u);
    handle->giveBack(std::move(lent));
    EXPECT_EQ(counted(*handle), 0);
    handle->close();
}

// A local data service that stops ends the waits of its catalogs for descriptors: a request under way that finds none
// left ends rather than wait for a connection lent out.
TEST(FilesRunOut, AStoppingServiceEndsTheWaitsOfItsCatalogs) {
    if (qev::test::Sanitized) GTEST_SKIP() << qev::test::SanitizersNeedDescriptors;
    namespace server = ostrel::platform::data::local::dataservice::server;
    qev::test::TempDir home;
    ostrel::platform::data::local::servertest::writeCatalogFile(home.path() / "catalogs", "one", {});
    server::LocalDataServiceConfig config;
    config.localDirectory = home.path() / "catalogs";
    config.credentials = server::CredentialsFile{home.path() / "credentials.properties"};
    std::shared_ptr<ds::CatalogMount> store;
    server::LocalDataService service(config, server::localApis(), [&store](const server::LocalDataServiceConfig& c) {
        store = server::Bootstrap::catalogStoreOf(c);
        return store;
    });
    service.start(false);
    // A request that needs the store waits for its build.
    httplib::Client client("127.0.0.1", service.port());
    const auto listed = client.Get("/config/v1/catalogs");
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->status, 200);
    auto catalog = store->get("one");
    ASSERT_NE(catalog, nullptr);
    auto& handle = catalog->db();
    // As many as the handle keeps idle: none is left for the action below to take.
    std::vector<std::unique_ptr<db::Connection>> lent;
    for (std::size_t i = 0; i < db::DatabaseHandle::maxIdle; ++i)
        lent.push_back(handle.acquire(std::chrono::seconds(3)));
    service.stop();
    std::exception_ptr failure;
    {
        NoDescriptorLeft none;
        ASSERT_TRUE(none.exhausted());
        try {
            handle.withConnection([](db::Connection&) {}, std::chrono::seconds(3));
        } catch (...) {
            failure = std::current_exception();
        }
    }
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), engine::TooManyOpenFilesException);
    EXPECT_EQ(handle.filesWaits(), 0u);
    for (auto& connection : lent) handle.giveBack(std::move(connection));
    service.join();
}

// With no connection of the handle lent out, nothing would free a descriptor: the action fails at once, and says why.
TEST(FilesRunOut, WithNothingLentTheActionFailsAtOnceSayingWhy) {
    if (qev::test::Sanitized) GTEST_SKIP() << qev::test::SanitizersNeedDescriptors;
    TempFolder folder;
    const auto path = folder.file("none.db");
    handleOn(path)->close();
    engine::ConnectionSettings settings;
    settings.filename = path;
    settings.walJournal = true;
    settings.description = path;
    db::DatabaseHandle handle(settings);
    handle.markSchemaReady();
    std::exception_ptr failure;
    {
        NoDescriptorLeft none;
        ASSERT_TRUE(none.exhausted());
        try {
            handle.withConnection([](db::Connection& c) { rows(c); }, std::chrono::seconds(3));
        } catch (...) {
            failure = std::current_exception();
        }
    }
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), engine::TooManyOpenFilesException);
    EXPECT_EQ(handle.filesWaits(), 0u);
    // Once files are free again, the handle serves as before.
    std::int64_t n = -1;
    handle.withConnection([&](db::Connection& c) { n = rows(c); }, std::chrono::seconds(3));
    EXPECT_EQ(n, 0);
    handle.close();
}

// An action of work under way (the next piece of a body) that waits longer than the lock deadline for a descriptor,
// and then meets a lock as it opens its connection, waits the lock out as any action does: the wait for the
// descriptor does not count against the deadline. So for a read, and for a write, whose group waits for it.
TEST(FilesRunOut, AnActionThatWaitedLongForADescriptorStillWaitsOutALock) {
    if (qev::test::Sanitized) GTEST_SKIP() << qev::test::SanitizersNeedDescriptors;
    struct Case {
        const char* name;
        bool write;
        std::int64_t rows;  // after the action
    };
    for (const auto& test : {Case{"a read", false, 1}, Case{"a write", true, 2}}) {
        SCOPED_TRACE(test.name);
        SteppedFile file;
        const auto& path = file.path;
        auto& clock = file.clock;
        auto& handle = file.handle;
        const auto& runner = file.runner;
        // A connection of the test's own holds the file's lock in the exclusive mode, once it has written, until
        // the action's first pause after a busy attempt. It reads first, so that it shares the log's index and can
        // go back to the normal mode.
        SQLite::Database blocker(path, SQLite::OPEN_READWRITE);
        blocker.exec("SELECT COUNT(*) FROM T");
        blocker.exec("PRAGMA locking_mode=EXCLUSIVE");
        blocker.exec("INSERT INTO T VALUES (1)");
        clock.onPause = [&blocker](int pauses) {
            if (pauses != 1) return;
            blocker.exec("PRAGMA locking_mode=NORMAL");
            blocker.exec("SELECT COUNT(*) FROM T");
        };
        ASSERT_TRUE(handle.enter());
        std::future<std::int64_t> action;
        {
            NoDescriptorLeft none;
            ASSERT_TRUE(none.exhausted());
            action = std::async(std::launch::async, [&] {
                const db::DatabaseHandle::ForEnteredWork entered(handle);
                if (!test.write) return runner.run<std::int64_t>([](db::Connection& c) { return rows(c); });
                return runner.write<std::int64_t>([](db::Connection& c) {
                    c.execute("INSERT INTO T VALUES (2)");
                    return rows(c);
                });
            });
            // A guard of two minutes against a hang, not a figure under test.
            for (int i = 0; i < 12000 && handle.filesWaits() == 0 &&
                            action.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready;
                 ++i) {
            }
            ASSERT_GT(handle.filesWaits(), 0u);
            // The wait lasts beyond the deadline; then descriptors are free again.
            clock.advance(file.profile->settings().lockDeadline + std::chrono::minutes(1));
        }
        ASSERT_EQ(action.wait_for(std::chrono::minutes(2)), std::future_status::ready);
        std::int64_t n = -1;
        std::string failure;
        try {
            n = action.get();
        } catch (const std::exception& e) {
            failure = e.what();
        }
        EXPECT_EQ(failure, "");
        EXPECT_EQ(n, test.rows);
        EXPECT_EQ(clock.pauses.load(), 1);
        handle.leave();
        handle.close();
    }
}

// Only an action's first wait for a descriptor is left out of its lock deadline: an action that waits for one at each
// attempt and meets a lock each time gives up once its later waits have used up the deadline, rather than try again
// for as long as descriptors stay short. So for a read, and for a write.
TEST(FilesRunOut, OnlyTheFirstWaitForADescriptorIsLeftOutOfTheLockDeadline) {
    if (qev::test::Sanitized) GTEST_SKIP() << qev::test::SanitizersNeedDescriptors;
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write);
        SteppedFile file;
        const auto& path = file.path;
        auto& clock = file.clock;
        auto& handle = file.handle;
        const auto& runner = file.runner;
        // The handle's one connection is the test's between the action's attempts: each attempt finds none idle and
        // waits for it. A connection of the test's own holds the file's write lock throughout.
        auto lent = handle.acquire(std::chrono::seconds(3));
        SQLite::Database blocker(path, SQLite::OPEN_READWRITE);
        blocker.exec("BEGIN IMMEDIATE");
        clock.onPause = [&](int) { lent = handle.acquire(std::chrono::seconds(3)); };
        const auto attempted = [&]() -> std::string {
            const auto insert = [](db::Connection& c) { c.execute("INSERT INTO T VALUES (2)"); };
            try {
                if (write) {
                    runner.write<void>(insert);
                } else {
                    runner.run<void>(insert);
                }
                return "done";
            } catch (const engine::DatabaseLockTimeoutException&) {
                return "gave up";
            } catch (const std::exception& e) {
                return e.what();
            }
        };
        std::future<std::string> action;
        const auto ended = [&] { return action.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready; };
        {
            NoDescriptorLeft none;
            ASSERT_TRUE(none.exhausted());
            action = std::async(std::launch::async, attempted);
            // Each wait lasts a minute on the runner's clock; then the connection comes back. Ten waits at most:
            // then the waits end, and so does the action.
            for (std::uint64_t waits = 0; waits < 10 && !ended();) {
                // A guard of two minutes against a hang, not a figure under test.
                for (int i = 0; i < 12000 && handle.filesWaits() == waits && !ended(); ++i) {
                }
                if (handle.filesWaits() == waits) break;
                waits = handle.filesWaits();
                clock.advance(std::chrono::minutes(1));
                handle.giveBack(std::move(lent));
            }
            handle.endFilesWaits();
            ASSERT_EQ(action.wait_for(std::chrono::minutes(2)), std::future_status::ready);
        }
        // The first wait is forgiven, the second uses up the deadline: the second busy attempt is the last.
        EXPECT_EQ(action.get(), "gave up");
        EXPECT_EQ(handle.filesWaits(), 2u);
        EXPECT_EQ(clock.pauses.load(), 2);
        handle.giveBack(std::move(lent));
        handle.close();
    }
}

}  // namespace files_run_out_test
