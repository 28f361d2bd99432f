#include "platform/data/local/common/db/Database.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "base/fs/Utf8Path.h"
#include "base/runtime/FailureText.h"
#include "platform/data/local/common/db/GatheredWrites.h"
#include "platform/data/local/common/db/Logging.h"
#include "platform/data/local/common/db/WriteScopes.h"

namespace ostrel::platform::data::local::common::db {

Value toValue(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    return *text;
}

Value toValue(const std::optional<std::int64_t>& number) {
    if (!number) return nullptr;
    return *number;
}

namespace {

// Binds the values in order; without `copy`, text and blobs are bound in place, so they must outlive every step
// until the statement is bound again.
void bindAll(SQLite::Statement& statement, const std::vector<Value>& params, bool copy) {
    int index = 1;
    for (const auto& value : params) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::nullptr_t>) {
                    statement.bind(index);
                } else if constexpr (std::is_same_v<V, std::int64_t>) {
                    statement.bind(index, static_cast<int64_t>(v));
                } else if constexpr (std::is_same_v<V, double>) {
                    statement.bind(index, v);
                } else if constexpr (std::is_same_v<V, std::string>) {
                    if (copy) {
                        statement.bind(index, v);
                    } else {
                        statement.bindNoCopy(index, v);
                    }
                } else {
                    // An empty vector may have no storage, and a null pointer would bind NULL, not an empty blob.
                    static const char none = 0;
                    const auto* data = v.empty() ? static_cast<const void*>(&none) : static_cast<const void*>(v.data());
                    if (copy) {
                        statement.bind(index, data, static_cast<int>(v.size()));
                    } else {
                        statement.bindNoCopy(index, data, static_cast<int>(v.size()));
                    }
                }
            },
            value);
        ++index;
    }
}

// Whether a failure with that result code (primary or extended) leaves the connection unfit to serve another action.
bool failedBadly(int code) {
    if (code <= 0) return false;
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_IOERR:
        case SQLITE_NOTADB:
        case SQLITE_CANTOPEN:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
        case SQLITE_PROTOCOL:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_INTERNAL:
        case SQLITE_MISUSE:
            return true;
        default:
            return false;
    }
}

// True when the failure, or one of its nested causes, is an engine failure of that kind.
bool brokenBy(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const SQLite::Exception& e) {
        if (failedBadly(e.getErrorCode()) || failedBadly(e.getExtendedErrorCode())) return true;
        try {
            std::rethrow_if_nested(e);
        } catch (...) {
            return brokenBy(std::current_exception());
        }
    } catch (const engine::DatabaseException& e) {
        if (failedBadly(e.extendedCode())) return true;
        try {
            std::rethrow_if_nested(e);
        } catch (...) {
            return brokenBy(std::current_exception());
        }
    } catch (const std::exception& e) {
        try {
            std::rethrow_if_nested(e);
        } catch (...) {
            return brokenBy(std::current_exception());
        }
    } catch (...) {
    }
    return false;
}

// Beyond this many cached statements, a connection forgets them when it goes back (statement texts built from
// identifiers would otherwise grow the cache without bound).
constexpr std::size_t maxStatements = 128;

// The page cache of the connection that group commits write on. Blobs are keyed by random handles, so each write
// lands on another page of the key's index: with the cache of other connections (512 KiB) every group read those
// pages again from the log. 8 MiB holds the index of about 100,000 blobs; a put of that many small files takes
// about a tenth less time. Other actions take such a connection only when no other is idle, and at most two have
// the large cache.
constexpr int groupWriterCacheKiB = 8 * 1024;
constexpr int maxGroupCaches = 2;

// How much of a catalog file a connection maps: all of it, as far as the engine allows (it lowers the figure to its
// own limit).
constexpr std::int64_t mappedFileBytes = std::int64_t{1} << 40;

// The outcome of a sync of the log that found no descriptor for a connection to run on, however long it waited: it
// did not run.
constexpr int noDescriptorToSync = -1;

// The engine keeps no count of its memory (nothing here reads it): counting takes one lock of the whole process
// on every allocation, which the actions of a busy service queued for. Only possible before the engine's first use.
void countNoEngineMemory() {
    static const int once = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)once;
}

}  // namespace

// The connections of a handle lent out by `acquire`, and a count of the changes that may let a waiting action have
// one: a connection given back or closed.
struct ConnectionLending {
    std::mutex mutex;
    std::condition_variable changed;
    int lent = 0;
    std::uint64_t changes = 0;
    int open = 0;  // connections of the handle open now
    // Connections being opened for actions that found none idle (DatabaseHandle::awaitKept), until lent.
    int opening = 0;
    int peak = 0;  // the most open at once since the idle ones were last dropped
    // A connection closed while others stayed open since then: the engine may still keep its descriptors.
    bool closedBesideOthers = false;
    bool waitsEnded = false;  // no action waits for a connection any more (endFilesWaits)

    void opened() {
        std::lock_guard lock(mutex);
        peak = std::max(peak, ++open);
    }
    // Whether a burst of more than `kept` connections open at once is over (none lent out any more): then the idle
    // ones are to be dropped, once.
    bool burstOver(int kept) {
        std::lock_guard lock(mutex);
        return burstOverLocked(kept);
    }

    // `opened`: one counted in `opening`.
    void lend(bool opened) {
        std::lock_guard lock(mutex);
        ++lent;
        if (opened) --opening;
    }
    void openFailed() {
        std::lock_guard lock(mutex);
        --opening;
    }
    // A connection closed in its own opening, which failed (its log could not be opened, say): it frees no more
    // than it took, so no waiting action is told. Each would try again at once and fail the same way, telling the
    // others in turn: while no descriptor is left, the waiters would spin on each other's failures.
    void abandoned() {
        std::lock_guard lock(mutex);
        if (--open > 0) closedBesideOthers = true;
    }
    // The connection came back, or closed (its descriptors are free); then whether a burst of more than `kept` is
    // over, as burstOver tells (with `kept` 0, never).
    bool changedBy(bool wasLent, bool closed, int kept = 0) {
        bool over = false;
        {
            std::lock_guard lock(mutex);
            if (wasLent) --lent;
            if (closed && --open > 0) closedBesideOthers = true;
            ++changes;
            over = kept > 0 && burstOverLocked(kept);
        }
        changed.notify_all();
        return over;
    }

    // As burstOver, with `mutex` held: also once a connection closed beside others (a burst that the pool could not
    // keep) and none is lent out any more.
    bool burstOverLocked(int kept) {
        if (lent > 0 || (peak <= kept && !closedBesideOthers)) return false;
        peak = 0;
        closedBesideOthers = false;
        return true;
    }
    // The idle connections were dropped. The engine keeps no descriptor once none of the handle is open; while one
    // is (taken just before the drop, or syncing), it keeps those closed beside it, and that one's end drops again.
    void dropped() {
        std::lock_guard lock(mutex);
        closedBesideOthers = open > 0;
    }
    std::uint64_t changesSoFar() {
        std::lock_guard lock(mutex);
        return changes;
    }
};

Connection::~Connection() {
    released();
    // The statements first, then the connection: its files are closed when the waiting actions are told.
    statements_.clear();
    database_.reset();
    if (lending_) lending_->changedBy(lent_, true);
}

SQLite::Statement& Connection::prepare(const std::string& sql, const std::vector<Value>& params) {
    return prepare(sql, params, true);
}

SQLite::Statement& Connection::prepare(const std::string& sql, const std::vector<Value>& params, bool copy) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        it = statements_.emplace(sql, std::make_unique<SQLite::Statement>(*database_, sql)).first;
    } else {
        // The code of an earlier failed step belongs to that step, not to this use.
        it->second->tryReset();
        it->second->clearBindings();
    }
    bindAll(*it->second, params, copy);
    return *it->second;
}

int Connection::execute(const std::string& sql, const std::vector<Value>& params) {
    // The values outlive every step of this call.
    auto& statement = prepare(sql, params, false);
    while (statement.executeStep()) {
    }
    const int changes = sqlite3_changes(database_->getHandle());
    statement.reset();
    return changes;
}

void Connection::query(const std::string& sql, const std::vector<Value>& params,
                       const std::function<void(SQLite::Statement&)>& onRow) {
    auto& statement = prepare(sql, params, false);
    try {
        while (statement.executeStep()) onRow(statement);
    } catch (...) {
        statement.tryReset();
        throw;
    }
    statement.reset();
}

std::vector<std::string> Connection::tableNames() {
    std::vector<std::string> names;
    query(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY name",
        {}, [&](SQLite::Statement& row) { names.push_back(row.getColumn(0).getString()); });
    return names;
}

bool Connection::autocommit() {
    return sqlite3_get_autocommit(database_->getHandle()) != 0;
}

const char* Connection::undoStatement() {
    return sqlite3_txn_state(database_->getHandle(), nullptr) == SQLITE_TXN_WRITE ? "ROLLBACK" : "COMMIT";
}

void Connection::busyTimeout(std::chrono::milliseconds timeout) {
    if (timeout == busyTimeout_) return;
    sqlite3_busy_timeout(database_->getHandle(), static_cast<int>(std::max<std::int64_t>(0, timeout.count())));
    busyTimeout_ = timeout;
}

void Connection::resetBusyStatements() {
    // Reset behind the statement object's back: `prepare` resets a cached statement again before its next use.
    auto* handle = database_->getHandle();
    for (auto* statement = sqlite3_next_stmt(handle, nullptr); statement != nullptr;
         statement = sqlite3_next_stmt(handle, statement)) {
        if (sqlite3_stmt_busy(statement) != 0) sqlite3_reset(statement);
    }
}

bool Connection::clean() {
    transactionDepth = 0;
    // A statement left in the middle of its rows keeps a read transaction open.
    resetBusyStatements();
    auto* handle = database_->getHandle();
    if (!autocommit() && sqlite3_exec(handle, undoStatement(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        released();
        return false;
    }
    released();
    if (statements_.size() > maxStatements) statements_.clear();
    return autocommit();
}

void Connection::atRelease(std::function<void()> release) {
    atRelease_.push_back(std::move(release));
}

void Connection::released() noexcept {
    for (auto& release : std::exchange(atRelease_, {})) {
        try {
            release();
        } catch (...) {
        }
    }
}

bool Connection::fileMoved() {
    int moved = 0;
    return sqlite3_file_control(database_->getHandle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
           moved != 0;
}

void Connection::foldLog() {
    sqlite3_busy_timeout(database_->getHandle(), 0);
    busyTimeout_ = std::chrono::milliseconds(0);
    sqlite3_wal_checkpoint_v2(database_->getHandle(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

int Connection::syncLog() {
    sqlite3_file* log = nullptr;
    const int code = sqlite3_file_control(database_->getHandle(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
    if (code != SQLITE_OK) return code;
    if (log == nullptr || log->pMethods == nullptr) return SQLITE_IOERR_FSYNC;  // no log open to sync
    return log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
}

DatabaseHandle::DatabaseHandle(engine::ConnectionSettings settings)
    : settings_(std::move(settings)), lending_(std::make_shared<ConnectionLending>()) {
    countNoEngineMemory();
}

DatabaseHandle::~DatabaseHandle() {
    std::vector<std::unique_ptr<Connection>> pool;
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return active_ == 0 && ending_ == 0; });
        pool.swap(pool_);
        for (auto& connection : stale_) pool.push_back(std::move(connection));
        stale_.clear();
    }
    {
        std::lock_guard lock(writeMutex_);
        for (auto& syncer : syncers_) pool.push_back(std::move(syncer));
        syncers_.clear();
    }
    for (auto& connection : pool) retire(std::move(connection));
}

void DatabaseHandle::dropExtension() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return active_ == 0 && ending_ == 0; });
    extend_ = nullptr;
}

std::unique_ptr<Connection> DatabaseHandle::openConnection(std::chrono::milliseconds busyTimeout, bool create) {
    int flags = SQLite::OPEN_READWRITE;
    if (create || settings_.memory) flags |= SQLite::OPEN_CREATE;
    if (settings_.uri) flags |= SQLite::OPEN_URI;
    const auto timeout = static_cast<int>(std::max<std::int64_t>(0, busyTimeout.count()));
    // Files go through the layer that gathers the log's frames and a checkpoint's pages into large writes.
    const char* fileLayer = settings_.memory ? nullptr : gatheringFileLayer();
    takeFilesRanOut();
    try {
        auto database = std::make_unique<SQLite::Database>(settings_.filename.c_str(), flags, timeout, fileLayer);
        ++opened_;
        auto connection = std::make_unique<Connection>(std::move(database), busyTimeout);
        lending_->opened();
        try {
            setUp(*connection, create);
        } catch (...) {
            connection.reset();
            lending_->abandoned();
            throw;
        }
        connection->lending_ = lending_;
        return connection;
    } catch (const SQLite::Exception&) {
        // The file, its log or its shared memory could not be opened for want of descriptors.
        if (takeFilesRanOut()) {
            std::throw_with_nested(
                engine::TooManyOpenFilesException("No file descriptor is left to open " + settings_.description));
        }
        throw;
    }
}

void DatabaseHandle::setUp(Connection& connection, bool create) {
    // Switching the journal mode writes to the file: a file that the schema step may still refuse is left as it
    // was, so only connections opened once the schema is ready switch it.
    if (settings_.walJournal && !create) {
        std::string mode;
        connection.query("PRAGMA journal_mode=WAL", {},
                         [&](SQLite::Statement& row) { mode = row.getColumn(0).getString(); });
        connection.writeAhead = mode == "wal";
        // A first read opens the log: a connection that is handed out has every file it reads open already, so
        // that an action on it does not fail halfway for want of a descriptor.
        if (connection.writeAhead) {
            connection.query("SELECT COUNT(*) FROM sqlite_master", {}, [](SQLite::Statement&) {});
        }
    }
    // A log that grew past the fold limit (a large group, a reader that held an old snapshot) is cut back to it when
    // it starts over: the engine never shrinks it otherwise.
    if (settings_.walJournal && !settings_.memory) {
        connection.execute("PRAGMA journal_size_limit=" + std::to_string(foldLimit));
    }
    if (settings_.foreignKeys) connection.execute("PRAGMA foreign_keys=ON");
    // The engine as Debian and our Windows build compile it overwrites every page that a deletion frees with zeros,
    // in the log and again at the checkpoint: a deleted blob of 1,000 MiB made the server write 3.6 GB. The fast
    // form still clears freed space inside the b-tree pages it writes anyway, but leaves freed overflow pages (a
    // blob's bytes) as they are until they are reused; VACUUM removes them from a file (docs/DESIGN.md).
    connection.execute("PRAGMA secure_delete=FAST");
    // Each connection keeps 512 KiB of pages rather than the engine's 2 MB: a catalog keeps up to 32 idle
    // connections, and a blob streamed through one leaves its cache full of the blob's pages. The local server at
    // 16 uploads of 64 MiB peaked at 107 MiB and peaks at 77 MiB; lookups of many partitions run as fast, the
    // system's file cache holding what falls out.
    if (!settings_.memory) connection.execute("PRAGMA cache_size=-512");
    // Pages of the file are read through a shared read-only mapping of it (up to the engine's limit, 2 GiB in Debian's
    // build) instead of one read call of a page each: a blob over many overflow pages is copied out of the mapping in
    // one pass. Pages whose newest form is in the write-ahead log are still read from the log, and a write transaction
    // takes its pages into the cache as before; the engine writes the file with write calls, which the mapping
    // sees. The file layer unmaps the runs of pages the engine lets go of (GatheredWrites), so that a large read
    // leaves no more of the file mapped than a few megabytes per connection.
    if (!settings_.memory) connection.execute("PRAGMA mmap_size=" + std::to_string(mappedFileBytes));
}

namespace {

// The handle whose entered work this thread's actions are part of (DatabaseHandle::ForEnteredWork).
thread_local const DatabaseHandle* enteredWork = nullptr;

}  // namespace

std::unique_ptr<Connection> DatabaseHandle::takeIdle(std::chrono::milliseconds busyTimeout, bool forGroup,
                                                     bool& create) {
    const bool underWay = enteredWork == this;
    std::unique_ptr<Connection> connection;
    bool former = false;
    {
        std::unique_lock lock(mutex_);
        undropping_.wait(lock, [&] { return dropping_ == 0; });
        create = !schemaReady_;
        if (settings_.memory && !kept_) kept_ = openConnection(busyTimeout, true);
        former = !stale_.empty();
        if (underWay && former) {
            // Work under way reads on from the file it began on.
            connection = std::move(stale_.back());
            stale_.pop_back();
        } else if (!pool_.empty()) {
            // The last one given back whose cache is sized for the work (the group commits' large one for them, a
            // small one for other actions), else the last one.
            auto chosen = std::prev(pool_.end());
            for (auto it = pool_.rbegin(); it != pool_.rend(); ++it) {
                if ((*it)->groupCache == forGroup) {
                    chosen = std::prev(it.base());
                    break;
                }
            }
            connection = std::move(*chosen);
            pool_.erase(chosen);
        }
    }
    if (connection && !connection->formerFile_ && !settings_.memory && connection->fileMoved()) {
        // The file was removed or replaced: new work opens the one at the path, and the connections to the former
        // one serve the work under way, or go when there is none.
        std::vector<std::unique_ptr<Connection>> idle;
        {
            std::lock_guard lock(mutex_);
            idle.swap(pool_);
        }
        connection->formerFile_ = true;
        idle.push_back(std::move(connection));
        setAsideMoved(idle);
        std::vector<std::unique_ptr<Connection>> spare;
        {
            std::lock_guard lock(mutex_);
            for (auto& fresh : idle) {
                if (!finished_ && pool_.size() < maxIdle) {
                    pool_.push_back(std::move(fresh));
                } else {
                    spare.push_back(std::move(fresh));
                }
            }
            if (underWay && !stale_.empty()) {
                connection = std::move(stale_.back());
                stale_.pop_back();
            }
        }
        for (auto& extra : spare) retire(std::move(extra));
    } else if (former && !underWay && !connection) {
        // A new connection must not open a file made at the path since (see replaced).
        replaced();
    }
    if (connection) connection->busyTimeout(busyTimeout);
    return connection;
}

void DatabaseHandle::setAsideMoved(std::vector<std::unique_ptr<Connection>>& connections) {
    std::vector<std::unique_ptr<Connection>> gone;
    for (auto& connection : connections) {
        if (!connection->formerFile_ && !connection->fileMoved()) continue;
        connection->formerFile_ = true;
        gone.push_back(std::move(connection));
    }
    std::erase(connections, nullptr);
    if (gone.empty()) return;
    if (!replaced()) {
        std::lock_guard lock(mutex_);
        if (entered_ > 0 && !finished_) {
            for (auto& connection : gone) stale_.push_back(std::move(connection));
            gone.clear();
        }
    }
    for (auto& connection : gone) retire(std::move(connection));
}

bool DatabaseHandle::replaced() {
    std::error_code missing;
    if (!std::filesystem::exists(base::fs::pathFromUtf8(settings_.filename), missing)) return false;
    std::vector<std::unique_ptr<Connection>> former;
    {
        std::lock_guard lock(mutex_);
        former.swap(stale_);
    }
    for (auto& connection : former) retire(std::move(connection));
    return true;
}

std::unique_ptr<Connection> DatabaseHandle::openOrAwait(std::chrono::milliseconds busyTimeout, bool forGroup,
                                                        bool create, const FilesWaitNotice& filesWaited,
                                                        bool forSync) {
    const auto deadline = std::chrono::steady_clock::now() + filesWait;
    // The wait is told from its first pause to the end of the call, however that ends.
    struct Told {
        const FilesWaitNotice& notice;
        bool waiting = false;
        ~Told() {
            if (waiting) notice(false);
        }
    } told{filesWaited};
    while (true) {
        // Read before the attempt, so that a connection given back or closed during it is not waited for.
        const auto seen = lending_->changesSoFar();
        try {
            return openConnection(busyTimeout, create);
        } catch (const engine::TooManyOpenFilesException&) {
            if (auto idle = takeIdle(busyTimeout, forGroup, create)) return idle;
            std::unique_lock lock(lending_->mutex);
            // With none lent out, nothing of this handle will free a descriptor: a new action fails at once, before
            // it has done anything; one of work under way (a body half sent) looks again now and then, as other
            // connections of the process (a reader that is done) free theirs. A connection given back or closed
            // since the attempt began (the last lent one, whose return dropped the idle ones and their descriptors)
            // may have left room for one: the action looks again first.
            const bool underWay = enteredWork == this;
            if (lending_->waitsEnded || (lending_->lent == 0 && !underWay && lending_->changes == seen)) throw;
            // However often the wait was woken meanwhile.
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) throw;
            if (filesWaited && !told.waiting) {
                // Told without the lock; a change meanwhile ends the wait below at once.
                told.waiting = true;
                lock.unlock();
                filesWaited(true);
                lock.lock();
            }
            ++filesWaits_;
            // A sync counts as lent out itself, and what it waits for need not be a connection of the handle.
            const auto until = lending_->lent == 0 || forSync ? std::min(deadline, now + filesRetry) : deadline;
            lending_->changed.wait_until(lock, until,
                                         [&] { return lending_->changes != seen || lending_->waitsEnded; });
        }
    }
}

std::unique_ptr<Connection> DatabaseHandle::awaitKept(std::chrono::milliseconds busyTimeout, bool forGroup,
                                                      bool& create) {
    const bool waits = burstSize() > 0;  // in memory, nothing keeps descriptors
    const auto until = std::chrono::steady_clock::now() + keptWait;
    while (true) {
        // Read before the look, so that a connection given back after it is not waited for.
        const auto seen = lending_->changesSoFar();
        if (waits) {
            if (auto idle = takeIdle(busyTimeout, forGroup, create)) return idle;
        }
        // Counted in `opening` under the lock of the counts it was weighed against, so that actions that find none
        // idle at once open no more between them than the pool keeps (those kept for syncs count too).
        std::unique_lock lock(lending_->mutex);
        const bool full = lending_->open + lending_->opening >= static_cast<int>(maxIdle);
        const bool comingBack = lending_->lent > 0 || lending_->opening > 0;
        if (!waits || !full || !comingBack ||
            !lending_->changed.wait_until(lock, until, [&] { return lending_->changes != seen; })) {
            ++lending_->opening;
            return nullptr;
        }
    }
}

void DatabaseHandle::endFilesWaits() {
    {
        std::lock_guard lock(lending_->mutex);
        lending_->waitsEnded = true;
    }
    lending_->changed.notify_all();
}

std::unique_ptr<Connection> DatabaseHandle::acquire(std::chrono::milliseconds busyTimeout, bool forGroup,
                                                    const FilesWaitNotice& filesWaited) {
    return acquire(busyTimeout, forGroup, filesWaited, false);
}

std::unique_ptr<Connection> DatabaseHandle::acquire(std::chrono::milliseconds busyTimeout, bool forGroup,
                                                    const FilesWaitNotice& filesWaited, bool forSync) {
    bool create = false;
    auto connection = takeIdle(busyTimeout, forGroup, create);
    if (!connection) connection = awaitKept(busyTimeout, forGroup, create);
    const bool opened = !connection;
    if (opened) {
        try {
            connection = openOrAwait(busyTimeout, forGroup, create, filesWaited, forSync);
        } catch (...) {
            lending_->openFailed();
            throw;
        }
    }
    lending_->lend(opened);
    connection->lent_ = true;
    if (extend_ && !create && !connection->extended) {
        try {
            extend_(*connection);
        } catch (...) {
            giveBack(std::move(connection), std::current_exception());
            throw;
        }
        connection->extended = true;
    }
    return connection;
}

void DatabaseHandle::giveBack(std::unique_ptr<Connection> connection, const std::exception_ptr& failure) {
    if (!connection) return;
    const int burst = burstSize();
    bool burstOver = false;
    if (!(failure && brokenBy(failure)) && connection->clean()) {
        std::unique_lock lock(mutex_);
        // One to a file that moved is kept only for the work under way.
        auto* kept = connection->formerFile_ ? (entered_ > 0 && !finished_ ? &stale_ : nullptr)
                                             : (!finished_ && pool_.size() < maxIdle ? &pool_ : nullptr);
        if (kept) {
            const bool wasLent = std::exchange(connection->lent_, false);
            kept->push_back(std::move(connection));
            lock.unlock();
            burstOver = lending_->changedBy(wasLent, false, burst);
        }
    }
    if (connection) {
        retire(std::move(connection));
        burstOver = burst > 0 && lending_->burstOver(burst);
    }
    if (burstOver) dropIdle();
}

int DatabaseHandle::burstSize() const {
    // In memory, nothing keeps descriptors.
    return settings_.memory ? 0 : static_cast<int>(maxIdle) + maxSyncs;
}

void DatabaseHandle::dropIdle() {
    std::vector<std::unique_ptr<Connection>> idle;
    {
        std::lock_guard lock(writeMutex_);
        idle.swap(syncers_);
    }
    bool underWay = false;
    {
        std::lock_guard lock(mutex_);
        ++dropping_;
        underWay = entered_ > 0 && !settings_.memory;
        for (auto& connection : pool_) idle.push_back(std::move(connection));
        pool_.clear();
    }
    // The work under way can open no other connection to a file that moved: those stay for it.
    if (underWay) setAsideMoved(idle);
    for (auto& connection : idle) retire(std::move(connection));
    lending_->dropped();
    {
        std::lock_guard lock(mutex_);
        --dropping_;
    }
    undropping_.notify_all();
    if (underWay) keepOneOpen();
}

void DatabaseHandle::keepOneOpen() {
    {
        std::lock_guard lock(mutex_);
        if (entered_ == 0 || finished_ || !pool_.empty() || !stale_.empty()) return;
    }
    std::unique_ptr<Connection> connection;
    try {
        connection = openConnection(settings_.busyTimeout, false);
    } catch (const std::exception& e) {
        // The work under way opens one of its own when it can.
        namedLogger("com.ostrel.platform.data.local.common.db.Database")
            ->debug("No connection kept open to {}: {}", settings_.description, e.what());
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (!finished_ && pool_.size() < maxIdle) {
            pool_.push_back(std::move(connection));
            return;
        }
    }
    retire(std::move(connection));
}

std::unique_ptr<Connection> DatabaseHandle::acquireGroupWriter(std::chrono::milliseconds busyTimeout,
                                                               const FilesWaitNotice& filesWaited) {
    auto connection = acquire(busyTimeout, true, filesWaited);
    if (settings_.memory || connection->groupCache) return connection;
    if (groupCaches_.fetch_add(1) >= maxGroupCaches) {
        groupCaches_.fetch_sub(1);  // as many as allowed have it: this one keeps the small cache
        return connection;
    }
    connection->groupCache = true;
    connection->execute("PRAGMA cache_size=-" + std::to_string(groupWriterCacheKiB));
    return connection;
}

void DatabaseHandle::retire(std::unique_ptr<Connection> connection) {
    if (connection->groupCache) groupCaches_.fetch_sub(1);
    // SQLite neither folds nor deletes the log of a file that was removed or replaced: it stays under the path's
    // name, where a connection to a new file at that path would apply it. Folded into the old file and emptied, it
    // is harmless.
    if (!settings_.memory && connection->fileMoved()) connection->foldLog();
    connection.reset();
}

DatabaseHandle::ForEnteredWork::ForEnteredWork(const DatabaseHandle& handle)
    : previous_(std::exchange(enteredWork, &handle)) {}

DatabaseHandle::ForEnteredWork::~ForEnteredWork() {
    enteredWork = previous_;
}

bool DatabaseHandle::enter() {
    std::lock_guard lock(mutex_);
    if (closed_ && enteredWork != this) return false;
    ++active_;
    ++entered_;
    return true;
}

void DatabaseHandle::leave() {
    workEnded(true, false);
}

bool DatabaseHandle::enterAction(bool& own) {
    std::lock_guard lock(mutex_);
    own = enteredWork != this;
    if (closed_ && own) return false;
    ++active_;
    if (own) ++actions_;
    return true;
}

void DatabaseHandle::workEnded(bool entered, bool own) {
    std::vector<std::unique_ptr<Connection>> former;
    bool finish = false;
    {
        std::lock_guard lock(mutex_);
        --active_;
        if (entered) --entered_;
        if (own) --actions_;
        if (active_ == 0 || actions_ == 0) idle_.notify_all();
        if (entered_ == 0) {
            // No work reads the file as it was before it moved any more.
            former.swap(stale_);
            finish = draining_ && (!awaitActions_ || actions_ == 0);
            if (finish) {
                draining_ = false;
                finished_ = true;
            }
        }
        if (former.empty() && !finish) return;
        // The handle outlives what follows: its destructor waits for it.
        ++ending_;
    }
    for (auto& connection : former) retire(std::move(connection));
    if (finish) finishClose(false);
    std::lock_guard lock(mutex_);
    if (--ending_ == 0) idle_.notify_all();
}

DatabaseHandle::RunningAction::RunningAction(DatabaseHandle& handle) : handle_(handle) {
    if (!handle_.enterAction(own_)) {
        throw engine::closedDatabase(handle_.settings_);
    }
}

DatabaseHandle::RunningAction::~RunningAction() {
    handle_.workEnded(false, own_);
}

void DatabaseHandle::withConnection(const std::function<void(Connection&)>& work, std::chrono::milliseconds busyTimeout,
                                    const FilesWaitNotice& filesWaited) {
    const RunningAction running(*this);
    auto connection = acquire(busyTimeout, false, filesWaited);
    try {
        work(*connection);
    } catch (...) {
        giveBack(std::move(connection), std::current_exception());
        throw;
    }
    giveBack(std::move(connection));
}

// One writer of the group commits, shared by the writer and the leader of its group, so that it lives until it is
// woken even when the writer returns first.
struct DatabaseHandle::QueuedWrite {
    // Its states: queued or taken into a group; asked to lead a group (first in the queue and no group under way);
    // done, with its outcome set.
    enum : std::uint32_t { waiting, lead, done };

    const std::function<void(Connection&)>* work;
    std::chrono::milliseconds busyTimeout;
    const FilesWaitNotice* filesWaited;  // told of the group's wait for a file descriptor
    bool unsynced = false;               // the writer needs no sync of its own (UnsyncedWrites)
    bool singleStatement = false;        // the writer needs no savepoint of its own (SingleStatementWrites)
    bool large = false;                  // the writer stores values not read again soon (LargeWrites)
    bool unchecked = false;              // the writer's foreign keys are not enforced (UncheckedForeignKeys)
    bool taken = false;                  // taken into a group (under `writeMutex_`)
    // Set by the group's leader while the writer waits; read by the writer once it is done.
    std::exception_ptr failure;
    // Changed under `writeMutex_` and `wakeMutex`; the writer waits for a change without `writeMutex_`.
    std::atomic<std::uint32_t> state{waiting};
    std::mutex wakeMutex;
    std::condition_variable wake;

    QueuedWrite(const std::function<void(Connection&)>* work, std::chrono::milliseconds busyTimeout,
                const FilesWaitNotice* filesWaited, bool unsynced, bool singleStatement, bool large, bool unchecked)
        : work(work),
          busyTimeout(busyTimeout),
          filesWaited(filesWaited),
          unsynced(unsynced),
          singleStatement(singleStatement),
          large(large),
          unchecked(unchecked) {}

    // Waits, without `writeMutex_`, until the state is no longer `waiting`; the state.
    std::uint32_t awaitChange() {
        std::unique_lock lock(wakeMutex);
        wake.wait(lock, [&] { return state.load(std::memory_order_acquire) != waiting; });
        return state.load(std::memory_order_acquire);
    }
};

void DatabaseHandle::setState(QueuedWrite& writer, std::uint32_t state) {
    std::lock_guard lock(writer.wakeMutex);
    writer.state.store(state, std::memory_order_release);
}

void DatabaseHandle::wakeAll(std::vector<Writer>& writers) {
    for (const auto& writer : writers) writer->wake.notify_one();
    writers.clear();
}

namespace {

// The handle and connection of the group commit that this thread runs, if any.
thread_local const DatabaseHandle* groupHandle = nullptr;
thread_local Connection* groupConnection = nullptr;
// The frames in the log after the last commit on this thread of a connection with `recordFrames` as its hook.
thread_local std::optional<int> committedFrames;

// The log hook of a group commit's connection: it takes the place of the engine's automatic checkpoint.
int recordFrames(void*, sqlite3*, const char*, int frames) {
    committedFrames = frames;
    return SQLITE_OK;
}

// The engine's own threshold of its automatic checkpoint, in frames, which a connection gets back after a group.
constexpr int engineCheckpointFrames = 1000;

}  // namespace

void DatabaseHandle::withWriteConnection(const std::function<void(Connection&)>& work,
                                         std::chrono::milliseconds busyTimeout, const FilesWaitNotice& filesWaited) {
    // A write inside a writer's work is part of that writer.
    if (groupHandle == this && groupConnection != nullptr) {
        work(*groupConnection);
        return;
    }
    const RunningAction running(*this);
    const auto request = std::make_shared<QueuedWrite>(&work, busyTimeout, &filesWaited, UnsyncedWrites::active(),
                                                       SingleStatementWrites::active(), LargeWrites::active(),
                                                       UncheckedForeignKeys::active());
    std::vector<Writer> wake;
    bool fold = false;
    std::unique_lock lock(writeMutex_);
    writers_.push_back(request);
    while (true) {
        auto state = request->state.load(std::memory_order_acquire);
        if (state == QueuedWrite::done) break;
        if (state == QueuedWrite::lead) setState(*request, QueuedWrite::waiting);
        if (!request->taken && !committing_) {
            leadGroup(lock, wake, fold);
            continue;
        }
        lock.unlock();
        wakeAll(wake);
        state = request->awaitChange();
        // Done: its outcome is set, and nothing more is asked of it.
        if (state == QueuedWrite::done) break;
        lock.lock();
    }
    if (lock.owns_lock()) lock.unlock();
    wakeAll(wake);
    // After the group is released: the next groups commit while the log is folded.
    if (fold) foldAside();
    if (request->failure) std::rethrow_exception(request->failure);
}

void DatabaseHandle::leadGroup(std::unique_lock<std::mutex>& lock, std::vector<Writer>& wake, bool& fold) {
    committing_ = true;
    std::size_t size = std::min(writers_.size(), maxGroup);
    // A writer whose foreign keys are not enforced commits alone: the setting is its connection's.
    for (std::size_t i = 0; i < size; ++i) {
        if (writers_[i]->unchecked) {
            size = std::max<std::size_t>(i, 1);
            break;
        }
    }
    std::vector<Writer> group(writers_.begin(), writers_.begin() + static_cast<std::ptrdiff_t>(size));
    writers_.erase(writers_.begin(), writers_.begin() + static_cast<std::ptrdiff_t>(size));
    for (const auto& member : group) member->taken = true;
    // Only the writers that are done and the one that leads the next group wake.
    const auto release = [&] {
        for (const auto& member : group) {
            setState(*member, QueuedWrite::done);
            wake.push_back(member);
        }
    };
    const auto handOver = [&] {
        committing_ = false;
        if (writers_.empty()) return;
        setState(*writers_.front(), QueuedWrite::lead);
        wake.push_back(writers_.front());
    };
    if (syncFailed_ != SQLITE_OK) {
        // The log may have lost what was written since its last sync: nothing more is written to it.
        for (const auto& member : group) member->failure = syncFailure(0);
        handOver();
        release();
        return;
    }
    if (foldsLog() && logBytes_ >= foldLimit) {
        // Folded up to its end while no group writes, the log starts over with this group's transaction.
        folded_.wait(lock, [&] { return !folding_; });
        folding_ = true;
        lock.unlock();
        foldLog();
        lock.lock();
        folding_ = false;
        logBytes_ = 0;
        foldedAt_ = 0;
        folded_.notify_all();
    }
    lock.unlock();
    auto committed = commitGroup(group);
    lock.lock();
    const auto commit = ++groupCommits_;
    const auto small = [](const Writer& member) { return member->unsynced && !member->large; };
    if (std::all_of(group.begin(), group.end(), small)) ++smallCommits_;
    if (committed.logBytes) {
        logBytes_ = *committed.logBytes;
        if (logBytes_ < foldedAt_) foldedAt_ = 0;  // the log started over
    }
    // The next group writes while this one's sync runs.
    handOver();
    if (committed.needsSync) {
        const auto failure = syncThrough(lock, committed.unsynced.get(), commit, wake);
        if (failure) {
            for (const auto& member : group) {
                if (!member->failure) member->failure = syncFailure(commit);
            }
        }
        if (committed.unsynced) {
            lock.unlock();
            wakeAll(wake);
            if (committed.retire) {
                retire(std::move(committed.unsynced));
            } else {
                giveBack(std::move(committed.unsynced), failure);
            }
            lock.lock();
        }
    }
    release();
    // A fold copies what the log holds but starts it over only once no reader needs it: under steady writes it
    // stays long, and a fold after every commit would cost each a thread and a sync of the database file. Many small
    // commits (the records of readers) write the same few pages again and again: in the log's index their frames
    // crowd the slots that every read of another page looks through, so they are folded after `foldSmallCommits`.
    if (foldsLog() && !folding_ &&
        ((logBytes_ >= foldFrom && logBytes_ - foldedAt_ >= foldStep) || smallCommits_ >= foldSmallCommits)) {
        folding_ = true;
        fold = true;
        foldedAt_ = logBytes_;
        smallCommits_ = 0;
        ++foldsAside_;
    }
}

void DatabaseHandle::foldAside() {
    const auto finish = [this] {
        std::lock_guard lock(writeMutex_);
        folding_ = false;
        folded_.notify_all();
    };
    // Counted as running work, so that closing waits for it.
    if (!enter()) {
        finish();
        return;
    }
    try {
        // On a thread of its own: the writer that asked for it answers at once, instead of after a fold of tens of
        // megabytes and its sync.
        std::thread([this, finish] {
            foldLog();
            finish();
            leave();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the writer folds it itself.
        foldLog();
        finish();
        leave();
    }
}

void DatabaseHandle::foldLog() {
    std::unique_ptr<Connection> connection;
    try {
        connection = acquire(settings_.busyTimeout);
        const int code = sqlite3_wal_checkpoint_v2(connection->raw().getHandle(), "main", SQLITE_CHECKPOINT_PASSIVE,
                                                   nullptr, nullptr);
        // Busy: another connection folds the log right now.
        if (code != SQLITE_OK && code != SQLITE_BUSY) {
            namedLogger("com.ostrel.platform.data.local.common.db.Database")
                ->debug("Could not fold the log of {}: {}", settings_.description,
                        sqlite3_errmsg(connection->raw().getHandle()));
        }
    } catch (const std::exception& e) {
        namedLogger("com.ostrel.platform.data.local.common.db.Database")
            ->debug("Could not fold the log of {}: {}", settings_.description, e.what());
    }
    giveBack(std::move(connection));
}

int DatabaseHandle::syncKept(std::unique_ptr<Connection>& syncer) {
    try {
        if (syncer && syncer->fileMoved()) retire(std::move(syncer));
        if (!syncer) {
            syncer = openConnection(settings_.busyTimeout, false);
        }
        const int code = syncer->syncLog();
        if (code != SQLITE_OK) retire(std::move(syncer));
        return code;
    } catch (const SQLite::Exception& e) {
        if (syncer) retire(std::move(syncer));
        return e.getExtendedErrorCode() != SQLITE_OK ? e.getExtendedErrorCode() : SQLITE_CANTOPEN;
    } catch (const engine::TooManyOpenFilesException&) {
        if (syncer) retire(std::move(syncer));
        return syncOnPooled();
    } catch (const std::exception&) {
        if (syncer) retire(std::move(syncer));
        return SQLITE_CANTOPEN;
    }
}

int DatabaseHandle::syncOnPooled() {
    std::unique_ptr<Connection> connection;
    int code = SQLITE_CANTOPEN;
    try {
        connection = acquire(settings_.busyTimeout, false, {}, true);
        code = connection->syncLog();
    } catch (const SQLite::Exception& e) {
        if (e.getExtendedErrorCode() != SQLITE_OK) code = e.getExtendedErrorCode();
    } catch (const engine::TooManyOpenFilesException&) {
        code = noDescriptorToSync;
    } catch (const std::exception&) {
    }
    giveBack(std::move(connection));
    return code;
}

std::exception_ptr DatabaseHandle::syncThrough(std::unique_lock<std::mutex>& lock, Connection* connection,
                                               std::uint64_t commit, std::vector<Writer>& wake) {
    while (syncedThrough_ < commit && syncFailed_ == SQLITE_OK && unrunThrough_ < commit) {
        // A running sync that began after this commit covers it.
        if (syncingThrough_ >= commit || syncing_ >= maxSyncs) {
            if (!wake.empty()) {
                lock.unlock();
                wakeAll(wake);
                lock.lock();
                continue;
            }
            synced_.wait(lock);
            continue;
        }
        // Every group counted so far has committed: the sync covers them all.
        ++syncing_;
        const auto through = groupCommits_;
        syncingThrough_ = std::max(syncingThrough_, through);
        // At most `maxSyncs` run at once, so that no more are kept.
        // A kept syncer in use counts as lent, so that its end may drop the idle connections as a give-back does.
        std::unique_ptr<Connection> syncer;
        if (connection == nullptr) {
            lending_->lend(false);
            if (!syncers_.empty()) {
                syncer = std::move(syncers_.back());
                syncers_.pop_back();
            }
        }
        lock.unlock();
        wakeAll(wake);
        const int code = connection != nullptr ? connection->syncLog() : syncKept(syncer);
        lock.lock();
        if (syncer) syncers_.push_back(std::move(syncer));
        const bool burstOver = connection == nullptr && lending_->changedBy(true, false, burstSize());
        --syncing_;
        ++logSyncs_;
        if (code == SQLITE_OK) {
            syncedThrough_ = std::max(syncedThrough_, through);
        } else if (code == noDescriptorToSync) {
            // Nothing of the log was lost: a later sync covers these commits too.
            unrunThrough_ = std::max(unrunThrough_, through);
        } else {
            syncFailed_ = code;
            // Every later write is refused, in its answer only: the user is told once what to do.
            warnOnce(
                namedLogger("com.ostrel.platform.data.local.common.db.Database"), "unsynced log " + settings_.filename,
                "Catalog file " + settings_.filename + ": could not sync its write-ahead log (" + sqlite3_errstr(code) +
                    "), so it takes no more writes until it is opened again. Make room on its disk or check "
                    "the disk, then restart the server or command.");
        }
        synced_.notify_all();
        if (burstOver) {
            lock.unlock();
            dropIdle();
            lock.lock();
        }
    }
    return syncedThrough_ >= commit ? nullptr : syncFailure(commit);
}

std::exception_ptr DatabaseHandle::syncFailure(std::uint64_t commit) const {
    if (syncFailed_ == SQLITE_OK) {
        if (unrunThrough_ < commit) return nullptr;
        // Not as for want of files, which asks the client to send the write again.
        return std::make_exception_ptr(engine::DatabaseException(
            "The write was stored in " + settings_.description +
                ", but its write-ahead log could not be synced for want of a file descriptor",
            SQLITE_CANTOPEN));
    }
    return std::make_exception_ptr(engine::DatabaseException(
        "Could not sync the write-ahead log of " + settings_.description + ": " + sqlite3_errstr(syncFailed_) +
            "; it takes no more writes until it is opened again",
        syncFailed_));
}

DatabaseHandle::CommittedGroup DatabaseHandle::commitGroup(const std::vector<Writer>& group) {
    auto busyTimeout = group.front()->busyTimeout;
    for (const auto& member : group) busyTimeout = std::min(busyTimeout, member->busyTimeout);
    // A group of writers that need no sync of their own commits without syncing the log; the level is set outside
    // the transaction (the engine refuses a change inside one) and put back after it.
    const bool unsynced = !settings_.memory && std::all_of(group.begin(), group.end(),
                                                           [](const Writer& member) { return member->unsynced; });
    // Set outside the transaction as well, and put back after it.
    const bool unchecked = settings_.foreignKeys && group.front()->unchecked;
    std::unique_ptr<Connection> connection;
    std::exception_ptr whole;
    std::int64_t syncLevel = -1;  // the level put back after the group, when it is changed for it
    CommittedGroup committed;
    bool syncAfter = false;
    try {
        connection = acquireGroupWriter(busyTimeout, [&group](bool begins) {
            for (const auto& member : group) {
                if (*member->filesWaited) (*member->filesWaited)(begins);
            }
        });
        if (foldsLog()) sqlite3_wal_hook(connection->raw().getHandle(), &recordFrames, nullptr);
        // A group on the write-ahead log syncs it after its commit, outside the write lock.
        const bool deferSync = !unsynced && foldsLog() && connection->writeAhead;
        if (unsynced || deferSync) {
            if (connection->syncLevel < 0) {
                connection->query("PRAGMA synchronous", {},
                                  [&](SQLite::Statement& row) { connection->syncLevel = row.getColumn(0).getInt64(); });
            }
            // Never below the level that still syncs the log before a checkpoint folds it.
            if (connection->syncLevel > 1) {
                connection->execute("PRAGMA synchronous=NORMAL");
                syncLevel = connection->syncLevel;
                syncAfter = deferSync;
            }
        }
        if (unchecked) connection->execute("PRAGMA foreign_keys=OFF");
        // The write lock is taken at the start, so that no writer of the group meets a busy database halfway.
        connection->execute("BEGIN IMMEDIATE");
        connection->transactionDepth = 1;
        groupHandle = this;
        groupConnection = connection.get();
        for (const auto& member : group) {
            const bool savepoint = !member->singleStatement;
            if (savepoint) connection->execute("SAVEPOINT writer");
            try {
                (*member->work)(*connection);
                if (savepoint) connection->execute("RELEASE writer");
            } catch (...) {
                member->failure = std::current_exception();
                // Some failures end the transaction itself: what the group wrote so far is gone with it.
                if (connection->autocommit()) throw;
                connection->resetBusyStatements();
                if (savepoint) {
                    connection->execute("ROLLBACK TO writer");
                    connection->execute("RELEASE writer");
                }
            }
        }
        groupHandle = nullptr;
        groupConnection = nullptr;
        committedFrames.reset();
        connection->execute("COMMIT");
        connection->transactionDepth = 0;
        // A commit that wrote nothing leaves the log as it was: it has nothing to sync.
        if (committedFrames) {
            if (connection->pageSize == 0) {
                connection->query("PRAGMA page_size", {},
                                  [&](SQLite::Statement& row) { connection->pageSize = row.getColumn(0).getInt64(); });
            }
            committed.logBytes = std::int64_t{*committedFrames} * connection->pageSize;
        } else {
            syncAfter = false;
        }
    } catch (...) {
        groupHandle = nullptr;
        groupConnection = nullptr;
        whole = std::current_exception();
    }
    if (whole) {
        for (const auto& member : group) {
            if (!member->failure) member->failure = whole;
        }
    }
    // Outside a group, the connection's log is folded by the engine again.
    if (connection && foldsLog()) sqlite3_wal_autocheckpoint(connection->raw().getHandle(), engineCheckpointFrames);
    // The pages of large writes (pieces of blobs) are not read again: the connection keeps none of them cached.
    if (connection && unsynced &&
        std::any_of(group.begin(), group.end(), [](const Writer& member) { return member->large; })) {
        sqlite3_db_release_memory(connection->raw().getHandle());
    }
    if (connection && (syncLevel >= 0 || unchecked)) {
        try {
            if (!connection->autocommit()) connection->execute(connection->undoStatement());
            if (syncLevel >= 0) connection->execute("PRAGMA synchronous=" + std::to_string(syncLevel));
            if (unchecked) connection->execute("PRAGMA foreign_keys=ON");
        } catch (...) {
            // A connection whose level is unknown goes (after the sync it still serves): the next one opens at the
            // configured level.
            if (syncAfter && !whole) {
                committed.retire = true;
            } else {
                retire(std::move(connection));
            }
        }
    }
    if (syncAfter && !whole && connection) {
        committed.needsSync = true;
        // The connection goes back at once and the log is synced on one kept for that, unless this one goes after
        // the sync or its file was moved (the kept one might sync another file).
        if (committed.retire || connection->fileMoved()) {
            committed.unsynced = std::move(connection);
            return committed;
        }
    }
    giveBack(std::move(connection), whole);
    return committed;
}

std::size_t DatabaseHandle::queuedWriters() const {
    std::lock_guard lock(writeMutex_);
    return writers_.size();
}

namespace {

// Whether the connection's file is in the write-ahead journal mode (a connection that cannot tell is not).
bool inWriteAheadMode(Connection& connection) {
    try {
        std::string mode;
        connection.query("PRAGMA journal_mode", {},
                         [&](SQLite::Statement& row) { mode = row.getColumn(0).getString(); });
        return mode == "wal";
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void DatabaseHandle::markSchemaReady() {
    std::vector<std::unique_ptr<Connection>> early;
    {
        std::lock_guard lock(mutex_);
        schemaReady_ = true;
        // Connections of the schema step kept the file's journal mode: later actions run on ones that set it.
        if (!settings_.memory) early.swap(pool_);
    }
    std::vector<std::unique_ptr<Connection>> kept;
    for (auto& connection : early) {
        // One of a file already in the write-ahead mode is as a later one would be: it stays.
        if (!settings_.walJournal || inWriteAheadMode(*connection)) {
            connection->writeAhead = settings_.walJournal;
            kept.push_back(std::move(connection));
        } else {
            retire(std::move(connection));
        }
    }
    if (kept.empty()) return;
    std::lock_guard lock(mutex_);
    for (auto& connection : kept) {
        if (!finished_ && pool_.size() < maxIdle) {
            pool_.push_back(std::move(connection));
        } else {
            retire(std::move(connection));
        }
    }
}

void DatabaseHandle::close(const std::function<void()>& then, bool wait) {
    {
        std::unique_lock lock(mutex_);
        if (closed_ && !finished_) {
            // The close under way runs it at its end.
            if (then) afterClose_.push_back(then);
            return;
        }
        if (!closed_) {
            closed_ = true;
            if (then) afterClose_.push_back(then);
            // Bounded, so that an action that does not end cannot hold up its caller for ever.
            if (wait && !idle_.wait_for(lock, settings_.closeWait, [&] { return actions_ == 0; })) {
                namedLogger("com.ostrel.platform.data.local.common.db.Database")
                    ->warn("Closing {} while {} actions still run", settings_.description, actions_);
            }
            awaitActions_ = !wait;
            if (entered_ > 0 || (awaitActions_ && actions_ > 0)) {
                draining_ = true;
                return;
            }
            finished_ = true;
            lock.unlock();
            finishClose(true);
            return;
        }
    }
    // Closed before: what follows it runs now.
    if (then) then();
}

void DatabaseHandle::finishClose(bool inCall) {
    std::unique_ptr<Connection> kept;
    std::vector<std::unique_ptr<Connection>> pool;
    std::vector<std::unique_ptr<Connection>> former;
    std::vector<std::function<void()>> after;
    {
        std::lock_guard lock(mutex_);
        kept = std::move(kept_);
        pool.swap(pool_);
        former.swap(stale_);
        after.swap(afterClose_);
    }
    std::vector<std::unique_ptr<Connection>> syncers;
    {
        std::lock_guard lock(writeMutex_);
        syncers.swap(syncers_);
    }
    for (auto& syncer : syncers) retire(std::move(syncer));
    // A file that moved is no longer this handle's to fold: the one at the path may be another catalog's.
    bool folded = !former.empty() || (!pool.empty() && pool.back()->fileMoved());
    for (auto& connection : former) retire(std::move(connection));
    if (!settings_.memory && schemaReady_ && !folded && !pool.empty()) {
        // A kept connection of the file folds the log: no connection is opened for that alone.
        try {
            pool.back()->busyTimeout(settings_.busyTimeout);
            pool.back()->execute("PRAGMA wal_checkpoint(TRUNCATE)");
            folded = true;
        } catch (const std::exception&) {
            // a connection of its own tries again below
        }
    }
    for (auto& connection : pool) retire(std::move(connection));
    kept.reset();
    if (!settings_.memory && schemaReady_ && !folded) {
        try {
            auto connection = openConnection(settings_.busyTimeout, false);
            connection->execute("PRAGMA wal_checkpoint(TRUNCATE)");
        } catch (const std::exception& e) {
            namedLogger("com.ostrel.platform.data.local.common.db.Database")
                ->debug("Could not checkpoint {}: {}", settings_.filename, e.what());
        }
    }
    std::exception_ptr failure;
    for (const auto& step : after) {
        try {
            step();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (!failure) return;
    if (inCall) std::rethrow_exception(failure);
    namedLogger("com.ostrel.platform.data.local.common.db.Database")
        ->warn("After the close of {}: {}", settings_.description, base::runtime::failureText(failure));
}

}  // namespace ostrel::platform::data::local::common::db
