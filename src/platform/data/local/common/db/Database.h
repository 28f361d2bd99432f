#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "base/runtime/Locked.h"
#include "platform/data/local/common/db/engine/ProfileConfig.h"

namespace ostrel::platform::data::local::common::db {

using Bytes = std::vector<std::byte>;
// A value bound to a statement parameter.
using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string, Bytes>;

Value toValue(const std::optional<std::string>& text);
Value toValue(const std::optional<std::int64_t>& number);

struct ConnectionLending;

// One open connection; every statement text is prepared once per connection and reused.
class Connection {
public:
    explicit Connection(std::unique_ptr<SQLite::Database> database, std::chrono::milliseconds busyTimeout = {})
        : database_(std::move(database)), busyTimeout_(busyTimeout) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    SQLite::Database& raw() { return *database_; }

    // The cached statement of that text, reset and with its parameters bound.
    SQLite::Statement& prepare(const std::string& sql, const std::vector<Value>& params = {});
    // Runs a statement that returns no rows; the number of rows changed.
    int execute(const std::string& sql, const std::vector<Value>& params = {});
    // Runs a query and calls `onRow` for each row.
    void query(const std::string& sql, const std::vector<Value>& params,
               const std::function<void(SQLite::Statement&)>& onRow);
    // The names of the tables of the database (SQLite's own tables left out), ascending.
    std::vector<std::string> tableNames();

    // True when no transaction is open on the connection.
    bool autocommit();
    // The statement that ends the open transaction without its changes: "COMMIT" for one that wrote nothing, since in
    // a cache shared by several connections (a catalog in memory) a rollback also ends the writes under way of the
    // others; "ROLLBACK" otherwise.
    const char* undoStatement();

    // Sets the engine's lock wait of this connection.
    void busyTimeout(std::chrono::milliseconds timeout);
    // Rolls back an open transaction and resets every cached statement, so that the connection can serve the next
    // action; false when the connection cannot be brought back to that state.
    bool clean();
    // Resets the statements left in the middle of their rows.
    void resetBusyStatements();
    // True when the database file was removed or replaced since the connection opened it.
    bool fileMoved();
    // Folds the write-ahead log into the database file and empties it, without waiting for other connections.
    void foldLog();
    // Syncs the connection's write-ahead log to the device: everything written to it, by any connection, before the
    // call. An engine result code.
    int syncLog();
    // Runs `release` once the connection leaves the work it serves (given back cleaned, or closed): after the end of
    // any transaction of that work.
    void atRelease(std::function<void()> release);

    int transactionDepth = 0;
    // Whether the connection is known to run in the write-ahead journal mode.
    bool writeAhead = false;
    // The sync level a group commit puts back after it, and the page size, once a group commit has read them (-1
    // and 0 before): no one else changes the level, and the page size of a database in the write-ahead mode is fixed.
    std::int64_t syncLevel = -1;
    std::int64_t pageSize = 0;
    bool groupCache = false;  // its page cache is sized for group commits
    bool extended = false;    // set up by the handle's extension (DatabaseHandle::extendConnections)

private:
    friend class DatabaseHandle;
    SQLite::Statement& prepare(const std::string& sql, const std::vector<Value>& params, bool copy);

    // The handle's count of its connections lent out, told when this one closes; null for a connection of no handle.
    std::shared_ptr<ConnectionLending> lending_;
    bool lent_ = false;        // taken by `acquire` and not given back
    bool formerFile_ = false;  // reads a file that was removed or replaced since, for work under way
    std::unique_ptr<SQLite::Database> database_;
    std::chrono::milliseconds busyTimeout_;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
    std::vector<std::function<void()>> atRelease_;
    void released() noexcept;
};

// A unit of statements against one catalog database, run on one connection.
template <class T>
using Action = std::function<T(Connection&)>;

// The action inside one transaction; an enclosing transaction is joined, not nested.
template <class T>
Action<T> transactionally(Action<T> action) {
    return [action = std::move(action)](Connection& connection) -> T {
        if (connection.transactionDepth > 0) return action(connection);
        connection.execute("BEGIN");
        connection.transactionDepth = 1;
        try {
            if constexpr (std::is_void_v<T>) {
                action(connection);
                connection.execute("COMMIT");
                connection.transactionDepth = 0;
            } else {
                T result = action(connection);
                connection.execute("COMMIT");
                connection.transactionDepth = 0;
                return result;
            }
        } catch (...) {
            connection.transactionDepth = 0;
            try {
                if (!connection.autocommit()) connection.execute(connection.undoStatement());
            } catch (...) {
            }
            throw;
        }
    };
}

// The database handle of one catalog. Actions run on kept connections: one taken from the idle ones (a new one when
// none is idle) serves one action on one thread, and goes back cleaned (no open transaction, statements reset)
// with its prepared statements, unless it failed badly (corrupt file, I/O error, ...) or the handle is closed. When
// no new one can be opened because the process has no file descriptor left while other connections of the handle
// are lent out, the action waits (at most `filesWait`) for one of them to come back or close, so that work under
// way (a body being read piece by piece) goes on; with none lent out a new action fails at once
// (engine::TooManyOpenFilesException), and one of work under way (`ForEnteredWork`) looks again every `filesRetry`
// until `filesWait` has passed. The engine keeps the descriptor of a closed connection open while another
// connection of the process holds a lock on the file (in the write-ahead mode every open one does): once a burst of
// more connections at once than the handle keeps is over (none lent out), the idle connections are dropped, so that
// the engine lets go of those descriptors. The
// write-ahead log is folded by SQLite's own automatic checkpoints, and fully at `close`. An in-memory database also
// keeps one connection open from its first action until it is closed.
//
// Work that counts itself (`enter`: a read streamed over many actions) reads to its end the file it began on: when
// the file is removed meanwhile, the kept connections to it serve the actions of that work (`ForEnteredWork`) as long
// as any of it runs (on Linux a connection reads on from a removed file), while new actions open the file at the
// path; a drop of the idle connections while such work runs keeps those, and opens one connection to the file in
// place of the others, so that one stays open should the file go. A file found at the path instead (replaced, or made
// anew) takes them away: its connections could take the former file's log. `close` waits for none of that work: the
// connections go, and whatever was to follow the close runs, once the last of it ends.
//
// Writes of `withWriteConnection` are committed in groups: the writers queue, and the first one that finds no group
// under way runs the queued ones (up to `maxGroup`, oldest first) in one transaction with one commit, each in a
// savepoint of its own, then wakes them with their own outcomes once it has released the queue (a woken writer
// takes no lock of the queue). A writer whose work fails has only its own changes
// rolled back and gets its own failure; when the transaction itself fails (its start, its commit, or a failure that
// ends it), every writer of the group that did not fail by itself gets that failure and nothing of the group is
// stored. A writer returns only after the commit of its group has returned.
//
// On a file in the write-ahead mode whose connections sync every commit, a group commits without syncing and syncs
// the log after it has released the write lock, so that the next group writes while the device syncs this one; a
// writer returns only after a sync of the log that began after its commit. Up to `maxSyncs` syncs run at once; a
// group waits for a running sync that began after its commit rather than start one. Readers may see a group's
// writes while its sync runs. A sync that fails fails the writers it was for and every later writer of the
// handle: what the system lost of the log since the last sync cannot be told. A sync that finds no file descriptor
// for a connection to run on waits for one as an action does (see filesWait), looking again every `filesRetry`. One
// that still cannot run fails the writers it was for as a failed sync would, with a failure that says their writes
// were stored (engine::DatabaseException, never TooManyOpenFilesException, which would have the client send them
// again); later groups sync again, since nothing of the log was lost. The syncs run on connections kept
// for them alone (at most `maxSyncs`, opened when first needed): the group's connection goes back at once, and the
// next group commits on it with its pages cached. A group whose connection goes after the sync, or whose file was
// removed or replaced since the connection opened it, syncs on that connection; a kept connection whose file moved
// is opened again. One that cannot be opened fails the sync.
//
// The write-ahead log of a file that group commits write to is folded by the handle, not by the engine's automatic
// checkpoint: once a commit leaves at least `foldFrom` bytes in the log, and `foldStep` more than when the last fold
// began unless the log started over since, a thread of its own folds the log after the group is released, while
// the next groups commit; a group that finds at least `foldLimit` bytes in the log first waits for a running fold
// and folds what is left itself, so that its transaction starts the log over.
class DatabaseHandle {
public:
    // Told when an action begins (true) and ends (false) its wait for a file descriptor (see filesWait), on the
    // thread that waits (for a writer of a group commit, the thread of the group's leader); it must not throw.
    using FilesWaitNotice = std::function<void(bool begins)>;

    explicit DatabaseHandle(engine::ConnectionSettings settings);
    ~DatabaseHandle();

    const engine::ConnectionSettings& settings() const { return settings_; }

    // Runs `work` on a kept connection; `busyTimeout` bounds the engine's lock wait of this action, and a wait for a
    // file descriptor is told to `filesWaited`.
    void withConnection(const std::function<void(Connection&)>& work, std::chrono::milliseconds busyTimeout,
                        const FilesWaitNotice& filesWaited = {});
    // Runs `work` as one writer of a group commit (see above); inside the work of a writer of this handle, joins
    // that writer's transaction. A wait of its group for a file descriptor is told to `filesWaited`.
    void withWriteConnection(const std::function<void(Connection&)>& work, std::chrono::milliseconds busyTimeout,
                             const FilesWaitNotice& filesWaited = {});

    // At most this many idle connections are kept: as many as actions of a busy local service run at once (32
    // uploads of a put of many files, each reading twice and writing once), since a connection opened beyond them
    // reads the schema again.
    static constexpr std::size_t maxIdle = 32;
    // The most writers one group commit takes.
    static constexpr std::size_t maxGroup = 128;
    // The most syncs of the log that run at once. With one, the local server answered up to 18 % fewer PUTs of
    // 1 KiB at 16 connections than with three (as many at 4); with eight, no more.
    static constexpr int maxSyncs = 3;
    // The log's size from which a fold follows a group commit, and from which the next group waits for one.
    static constexpr std::int64_t foldFrom = std::int64_t{32} << 20;
    static constexpr std::int64_t foldStep = std::int64_t{4} << 20;
    static constexpr std::int64_t foldLimit = std::int64_t{128} << 20;
    // The groups of small writes without a sync of their own (UnsyncedWrites, not LargeWrites) after which a fold
    // follows however short the log is.
    static constexpr std::uint64_t foldSmallCommits = 256;
    // Group commits run so far, syncs of the log after them, folds of the log begun after one, and writers waiting
    // for one.
    std::uint64_t groupCommits() const { return base::runtime::lockedCopy(writeMutex_, groupCommits_); }
    std::uint64_t logSyncs() const { return base::runtime::lockedCopy(writeMutex_, logSyncs_); }
    std::uint64_t foldsAside() const { return base::runtime::lockedCopy(writeMutex_, foldsAside_); }
    // Connections opened so far, of any kind.
    std::uint64_t connectionsOpened() const { return opened_.load(); }
    // The longest wait of an action for a connection while no file descriptor is left to open one, and the waits
    // begun so far.
    static constexpr std::chrono::minutes filesWait{2};
    // How often work under way looks again for a free descriptor while no connection of the handle is lent out, and
    // a sync of the log while it waits for one.
    static constexpr std::chrono::milliseconds filesRetry{50};
    // How long an action waits for a connection to come back rather than open one beyond those the pool keeps: one
    // beyond them is closed beside the others, whose descriptors the engine then keeps until the idle ones are
    // dropped, and every action after a drop opens a connection anew.
    static constexpr std::chrono::milliseconds keptWait{20};
    std::uint64_t filesWaits() const { return filesWaits_.load(); }
    // From now on no action waits for a descriptor: one that waits fails at once, as does any later one that finds
    // none left (engine::TooManyOpenFilesException). For a service that stops, so that its requests under way end
    // rather than wait out `filesWait`.
    void endFilesWaits();
    std::size_t queuedWriters() const;

    // From now on connections open the existing file only, never creating it again, and switch it to the
    // write-ahead log when the settings ask for it; until then no connection changes the journal mode.
    void markSchemaReady();
    // Sets up every connection that serves an action once the schema is ready, before its first such action (its
    // functions and temporary triggers). Set before the schema is marked ready.
    void extendConnections(std::function<void(Connection&)> extend) { extend_ = std::move(extend); }
    // Waits for the work under way to end, then sets up no more connections: the extension's owner is going.
    void dropExtension();
    // Refuses new actions and waits for the running ones to end, at most `closeWait` (with `wait` false, not at all),
    // but not for work that counts itself (`enter`). Once none of that work runs any more (and, with `wait` false, no
    // action either), drops the kept connections, folds the write-ahead log into the database file (file databases)
    // and runs `then`: before close returns, when nothing is left to wait for (a failure of `then` is thrown), else at
    // the end of the last of them, on its thread (a failure of `then` is logged). A handle closed before runs `then`
    // with the end of that close.
    void close(const std::function<void()>& then = nullptr, bool wait = true);
    bool closed() const { return base::runtime::lockedCopy(mutex_, closed_); }

    // A new connection outside the action accounting and the kept connections.
    std::unique_ptr<Connection> openConnection(std::chrono::milliseconds busyTimeout, bool create);
    // A kept connection for work that counts itself (`enter` first): an idle one, or a new one. Give it back.
    std::unique_ptr<Connection> acquire(std::chrono::milliseconds busyTimeout, bool forGroup = false,
                                        const FilesWaitNotice& filesWaited = {});
    // Takes back a connection of `acquire`; `failure` is the failure of the work on it, if any.
    void giveBack(std::unique_ptr<Connection> connection, const std::exception_ptr& failure = nullptr);
    // A connection for a group commit, as `acquire`: one with the large page cache of group commits where there is.
    std::unique_ptr<Connection> acquireGroupWriter(std::chrono::milliseconds busyTimeout,
                                                   const FilesWaitNotice& filesWaited = {});
    // Accounting of work that counts itself, so that `close` can follow its end: false when the handle is closed
    // (but see ForEnteredWork).
    bool enter();
    void leave();
    // The actions of work that counts itself (`enter`, as a read streamed over many actions), run on this thread in
    // this scope: a handle that is closing takes them, as its close waits for that work, instead of refusing them as
    // new ones.
    class ForEnteredWork {
    public:
        explicit ForEnteredWork(const DatabaseHandle& handle);
        ~ForEnteredWork();
        ForEnteredWork(const ForEnteredWork&) = delete;
        ForEnteredWork& operator=(const ForEnteredWork&) = delete;

    private:
        const DatabaseHandle* previous_;
    };

private:
    struct QueuedWrite;
    using Writer = std::shared_ptr<QueuedWrite>;

    // The settings of a newly opened connection: its journal mode, foreign keys, page cache and mapping.
    void setUp(Connection& connection, bool create);
    // Closes a connection that leaves the handle.
    void retire(std::unique_ptr<Connection> connection);
    // Counts an action: its own (`own`), or one of the entered work of this thread; false when closed to it.
    bool enterAction(bool& own);
    // An action counted for the life of the object; DatabaseClosedException when the handle is closed to it.
    class RunningAction {
    public:
        explicit RunningAction(DatabaseHandle& handle);
        ~RunningAction();
        RunningAction(const RunningAction&) = delete;
        RunningAction& operator=(const RunningAction&) = delete;

    private:
        DatabaseHandle& handle_;
        bool own_ = false;
    };
    // The end of running work (`entered`: counted by enter), which may end a close that waits for it.
    void workEnded(bool entered, bool own);
    // The second half of `close`: drops the connections, folds the log and runs what follows the close (`inCall`:
    // before close returns, a failure of it thrown).
    void finishClose(bool inCall);
    // Of these connections, those whose file moved go, or serve the work under way from now on while there is any
    // and no other file is at the path; the rest stay. Called without `mutex_`.
    void setAsideMoved(std::vector<std::unique_ptr<Connection>>& connections);
    // Whether a file is at the path: then the connections kept for the work under way go (each folds the log of the
    // former file into it), since a new connection to the file at the path would take a log that lies there.
    bool replaced();
    // While work under way runs and no connection to the file is idle, opens one for it (see above).
    void keepOneOpen();
    // An idle connection for the work (see acquire), or null; `create` tells whether a new one would create the file.
    std::unique_ptr<Connection> takeIdle(std::chrono::milliseconds busyTimeout, bool forGroup, bool& create);
    // A new connection; when no descriptor is left, waits for a lent one to come back (then taken) or to close.
    // With `forSync`, for a sync of the log: it looks again every `filesRetry` as well.
    std::unique_ptr<Connection> openOrAwait(std::chrono::milliseconds busyTimeout, bool forGroup, bool create,
                                            const FilesWaitNotice& filesWaited, bool forSync);
    // As `acquire`; with `forSync`, for a sync of the log (see openOrAwait).
    std::unique_ptr<Connection> acquire(std::chrono::milliseconds busyTimeout, bool forGroup,
                                        const FilesWaitNotice& filesWaited, bool forSync);
    // With as many connections open or being opened as the pool keeps (maxIdle) and some of them to come back, a
    // connection given back within `keptWait`, taken; else nothing, the action counted as opening one.
    std::unique_ptr<Connection> awaitKept(std::chrono::milliseconds busyTimeout, bool forGroup, bool& create);
    // Syncs the log on a connection of the pool, for want of a descriptor for one kept for syncs: when none can be
    // opened, waits for one as an action does.
    int syncOnPooled();
    // Closes the idle connections and those kept for syncs; actions wait for it to end, so that the engine can let
    // go of the descriptors of every closed connection at once.
    void dropIdle();
    // The connections open at once beyond which their closes may leave descriptors with the engine (0: none do).
    int burstSize() const;
    struct CommittedGroup {
        // The bytes the log holds after the commit, when the engine reported them.
        std::optional<std::int64_t> logBytes;
        // Whether the commit still needs a sync of the log.
        bool needsSync = false;
        // The group's connection when that sync runs on it, to be given back after it.
        std::unique_ptr<Connection> unsynced;
        bool retire = false;  // that connection is closed after the sync instead of being kept
    };
    // Runs one group commit of these writers and sets the failures of their work.
    CommittedGroup commitGroup(const std::vector<Writer>& group);
    // Leads one group commit of the queued writers, from the oldest, and sets their outcomes (asking for a fold of
    // the log in `fold` when one is due). Called and returns with `lock` (of `writeMutex_`) held; the writers to
    // wake once it is released go to `wake`.
    void leadGroup(std::unique_lock<std::mutex>& lock, std::vector<Writer>& wake, bool& fold);
    // Sets the state of a writer (with `writeMutex_` held); it is woken by `wakeAll` once that is released.
    static void setState(QueuedWrite& writer, std::uint32_t state);
    static void wakeAll(std::vector<Writer>& writers);
    // The failure of the first sync that failed, else of a sync through the group commit numbered `commit` that did
    // not run for want of a descriptor, if any: a new one for each writer that gets it, so that writers on other
    // threads share no exception. Called with `writeMutex_` held.
    std::exception_ptr syncFailure(std::uint64_t commit) const;
    // Waits until the log is synced through the group commit numbered `commit`, syncing it when no sync runs: on
    // `connection`, else on a connection kept for syncs; the failure of the sync, if any. Called and returns with
    // `lock` (of `writeMutex_`) held; wakes the writers of `wake` once it releases it.
    std::exception_ptr syncThrough(std::unique_lock<std::mutex>& lock, Connection* connection, std::uint64_t commit,
                                   std::vector<Writer>& wake);
    // Syncs the log on `syncer`, a connection kept for syncs, opening one in its place when there is none or its
    // file moved; an engine result code. The syncer is gone after a failure.
    int syncKept(std::unique_ptr<Connection>& syncer);
    // Folds what the log holds into the database file, as far as no reader needs it (no wait for anyone).
    void foldLog();
    // Folds the log on a thread of its own, then marks the fold as over.
    void foldAside();
    // Whether the log is folded by the handle (files in the write-ahead mode).
    bool foldsLog() const { return !settings_.memory && settings_.walJournal; }

    engine::ConnectionSettings settings_;
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    int active_ = 0;   // running work of any kind
    int entered_ = 0;  // work that counts itself (enter)
    int actions_ = 0;  // actions of their own (not of entered work)
    int ending_ = 0;   // ends of work still touching the handle after they were counted off (workEnded)
    bool closed_ = false;
    // Close returned, and the rest of it waits for the end of the work under way (and, with `awaitActions_`, of the
    // actions); then it is finished: the kept connections are gone.
    bool draining_ = false;
    bool awaitActions_ = false;
    bool finished_ = false;
    std::vector<std::function<void()>> afterClose_;
    bool schemaReady_ = false;
    std::unique_ptr<Connection> kept_;
    std::vector<std::unique_ptr<Connection>> pool_;
    // Idle connections to the file as it was before it moved, for the work under way that reads it.
    std::vector<std::unique_ptr<Connection>> stale_;
    // Drops of the idle connections running (dropIdle): an action takes a connection once none is.
    int dropping_ = 0;
    std::condition_variable undropping_;
    std::atomic<int> groupCaches_{0};  // connections with the page cache of group commits

    mutable std::mutex writeMutex_;
    std::deque<Writer> writers_;
    bool committing_ = false;
    std::uint64_t groupCommits_ = 0;
    std::int64_t logBytes_ = 0;  // in the log after the last group commit
    std::int64_t foldedAt_ = 0;  // in the log when the last fold began; 0 once the log started over
    std::uint64_t foldsAside_ = 0;
    std::uint64_t smallCommits_ = 0;  // groups of small writes without a sync of their own since the last fold
    bool folding_ = false;
    std::condition_variable folded_;
    std::uint64_t syncedThrough_ = 0;   // the group commits up to this number are synced
    int syncing_ = 0;                   // syncs of the log running
    std::uint64_t syncingThrough_ = 0;  // the group commits up to this number are synced by a running sync
    // The group commits up to this number waited for a sync that did not run for want of a descriptor.
    std::uint64_t unrunThrough_ = 0;
    std::uint64_t logSyncs_ = 0;
    // The engine's result code of the first sync that failed (0 while none has): no write is taken after it.
    int syncFailed_ = 0;
    std::condition_variable synced_;
    std::vector<std::unique_ptr<Connection>> syncers_;  // idle connections kept for syncs
    std::atomic<std::uint64_t> opened_{0};
    std::shared_ptr<ConnectionLending> lending_;
    std::atomic<std::uint64_t> filesWaits_{0};
    std::function<void(Connection&)> extend_;
};

}  // namespace ostrel::platform::data::local::common::db
