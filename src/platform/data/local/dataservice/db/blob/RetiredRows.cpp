#include "platform/data/local/dataservice/db/blob/RetiredRows.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "base/runtime/FailureText.h"
#include "platform/data/local/common/db/Logging.h"
#include "platform/data/local/common/db/WriteScopes.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::blob {

using common::db::Connection;

namespace {

std::string textOf(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

// Whether a deleted piece of the run stays, retired: unless this process holds the run to delete its pieces.
void retiresRun(sqlite3_context* context, int, sqlite3_value** arguments) {
    auto* rows = static_cast<RetiredRows*>(sqlite3_user_data(context));
    auto run = textOf(arguments[0]);
    const bool retired = !rows->locks().deleting(rows->locks().ofRun(run));
    if (retired) rows->noteRun(std::move(run));
    sqlite3_result_int(context, retired ? 1 : 0);
}

// The temporary trigger of every connection: a deleted piece stays in place, its run noted.
const char* const retireTriggers =
    "CREATE TEMP TRIGGER IF NOT EXISTS \"QEV_RETIRE_PIECE\" BEFORE DELETE ON main.\"BLOB_PIECE\" WHEN "
    "qev_retires_run(OLD.\"RUN\") BEGIN INSERT OR IGNORE INTO \"BLOB_PIECE_KEPT\" (\"RUN\") VALUES (OLD.\"RUN\"); "
    "SELECT RAISE(IGNORE); END;";

// The retired keys looked at in one collection; more are looked at in the next.
constexpr int batch = 1000;

// Set while this thread collects: the collection's own writes do not collect.
thread_local bool collecting = false;
thread_local std::uint64_t batchesHere = 0;
// Set on the catalog's collecting thread: its batches leave the writes of requests the most of the time.
thread_local bool onCollectingThread = false;
// On the collecting thread, the pause after a batch, as a multiple of the batch's own time: the writes of requests
// seldom wait for one.
constexpr int asideYield = 4;
constexpr std::chrono::milliseconds longestYield{50};

class Collecting {
public:
    Collecting() : before_(std::exchange(collecting, true)) {}
    ~Collecting() { collecting = before_; }
    Collecting(const Collecting&) = delete;
    Collecting& operator=(const Collecting&) = delete;

private:
    bool before_;
};

const std::string keptRun = "SELECT 1 FROM \"BLOB_PIECE_KEPT\" WHERE \"RUN\" = ?";
const std::string keptParts = "SELECT 1 FROM \"DURABLE_VOLUME_PART_KEPT\" WHERE \"LAYER\" = ? AND \"ID\" = ?";
const std::string recordedRunReader = "SELECT 1 FROM \"BLOB_PIECE_READER\" WHERE \"RUN\" = ? LIMIT 1";
const std::string recordedPartsReader =
    "SELECT 1 FROM \"DURABLE_VOLUME_PART_READER\" WHERE \"LAYER\" = ? AND \"ID\" = ? LIMIT 1";

std::string runKey(const std::string& run) {
    return "run " + run;
}

std::string partsKey(const std::pair<std::string, std::string>& blob) {
    return "blob " + blob.first + "/" + blob.second;
}

bool found(Connection& connection, const std::string& sql, const std::vector<common::db::Value>& params) {
    bool any = false;
    connection.query(sql, params, [&](SQLite::Statement&) { any = true; });
    return any;
}

std::shared_ptr<spdlog::logger> logger() {
    return common::db::namedLogger("com.ostrel.platform.data.local.dataservice.db.blob.RetiredRows");
}

}  // namespace

// The keys that the work of one action retired, for its end; `many` once there were more than an action collects
// itself (the collecting thread's then).
struct RetiredRows::OwnNotes : common::db::ProfileRunner::ActionNotes {
    RetiredRows* owner = nullptr;
    Keys keys;
    bool many = false;
    void clear() override {
        keys.runs.clear();
        keys.parts.clear();
        many = false;
    }
};

RetiredRows::RetiredRows(CatalogDatabase& database) : database_(database), locks_(database) {}

RetiredRows::~RetiredRows() {
    stop();
}

void RetiredRows::extend(Connection& connection) {
    // Only the connection's own statements and temporary triggers call it, never the triggers of a file.
    const int code =
        sqlite3_create_function_v2(connection.raw().getHandle(), "qev_retires_run", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                   this, retiresRun, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        throw common::db::engine::DatabaseException(
            std::string("Could not set up the connection: ") + sqlite3_errstr(code), code);
    }
    connection.raw().exec(retireTriggers);
}

common::db::ProfileRunner::ActionNotes* RetiredRows::notesOfThisThread() {
    thread_local OwnNotes notes;
    notes.owner = this;
    notes.clear();
    return &notes;
}

RetiredRows::OwnNotes* RetiredRows::ownNotes(std::size_t more) {
    auto* notes = dynamic_cast<OwnNotes*>(common::db::ProfileRunner::workNotes());
    if (notes == nullptr || notes->owner != this) {
        markRetired();
        return nullptr;
    }
    if (notes->many) return nullptr;
    if (notes->keys.runs.size() + notes->keys.parts.size() + more > ownKeys) {
        notes->many = true;
        markRetired();
        return nullptr;
    }
    return notes;
}

void RetiredRows::noteRun(std::string run) {
    // A run's pieces are retired one at a time: it is noted once.
    auto* notes = dynamic_cast<OwnNotes*>(common::db::ProfileRunner::workNotes());
    if (notes != nullptr && notes->owner == this &&
        std::find(notes->keys.runs.begin(), notes->keys.runs.end(), run) != notes->keys.runs.end()) {
        return;
    }
    if (auto* own = ownNotes(1)) own->keys.runs.push_back(std::move(run));
}

void RetiredRows::retireParts(Connection& connection, const std::string& layer, const std::string& id) {
    connection.execute("INSERT OR IGNORE INTO \"DURABLE_VOLUME_PART_KEPT\" (\"LAYER\", \"ID\") VALUES (?, ?)",
                       {layer, id});
    if (auto* own = ownNotes(1)) own->keys.parts.emplace_back(layer, id);
}

void RetiredRows::retireLayerParts(Connection& connection, const std::string& layer) {
    connection.execute(
        "INSERT OR IGNORE INTO \"DURABLE_VOLUME_PART_KEPT\" (\"LAYER\", \"ID\") SELECT DISTINCT \"LAYER\", \"ID\" "
        "FROM \"DURABLE_VOLUME_PART\" WHERE \"LAYER\" = ?",
        {layer});
    // More keys than an action collects itself: the collecting thread's.
    ownNotes(ownKeys + 1);
}

bool RetiredRows::collect() {
    ++collections_;
    const Collecting scope;
    std::uint64_t seen = 0;
    // Looked at inside a write: every retirement counted by then has committed (or rolled back), so those that
    // commit later are counted later. Rows kept for the recorded readers of an earlier build stay with them.
    auto retired = database_.write<Keys>([&](Connection& connection) {
        seen = retirements_.load();
        Keys found;
        connection.query(
            "SELECT k.\"RUN\" FROM \"BLOB_PIECE_KEPT\" k WHERE NOT EXISTS (SELECT 1 FROM "
            "\"BLOB_PIECE_READER\" r WHERE r.\"RUN\" = k.\"RUN\") LIMIT " +
                std::to_string(batch),
            {}, [&](SQLite::Statement& row) { found.runs.push_back(row.getColumn(0).getString()); });
        connection.query(
            "SELECT k.\"LAYER\", k.\"ID\" FROM \"DURABLE_VOLUME_PART_KEPT\" k WHERE NOT EXISTS (SELECT 1 FROM "
            "\"DURABLE_VOLUME_PART_READER\" r WHERE r.\"LAYER\" = k.\"LAYER\" AND r.\"ID\" = k.\"ID\") LIMIT " +
                std::to_string(batch),
            {}, [&](SQLite::Statement& row) {
                found.parts.emplace_back(row.getColumn(0).getString(), row.getColumn(1).getString());
            });
        return found;
    });
    const bool full = retired.runs.size() == batch || retired.parts.size() == batch;
    // Keys set aside go last, each on its own, once their pause is over; not before.
    Keys first;
    Keys alone;
    {
        std::lock_guard lock(failures_);
        const auto at = now();
        // Whether the key is set aside, and then whether it is due.
        const auto place = [&](const std::string& key) -> std::optional<bool> {
            const auto aside = setAside_.find(key);
            if (aside == setAside_.end()) return std::nullopt;
            return aside->second.retryAt <= at;
        };
        for (auto& run : retired.runs) {
            const auto aside = place(runKey(run));
            if (!aside || *aside) (aside ? alone : first).runs.push_back(std::move(run));
        }
        for (auto& blob : retired.parts) {
            const auto aside = place(partsKey(blob));
            if (!aside || *aside) (aside ? alone : first).parts.push_back(std::move(blob));
        }
    }
    const auto taken = deleteTaken(std::move(first), false) + deleteTaken(std::move(alone), true);
    if ((full && taken > 0) || stopping_) {
        markRetired();
    } else {
        auto looked = looked_.load();
        while (looked < seen && !looked_.compare_exchange_weak(looked, seen)) {
        }
    }
    return full && taken > 0;
}

std::size_t RetiredRows::deleteTaken(Keys keys, bool alone) {
    if (keys.empty()) return 0;
    const Collecting scope;
    // Rows that a crash leaves undeleted are still noted as retired: a start collects them.
    const common::db::UnsyncedWrites unsynced;
    struct Taken {
        ReaderLocks& locks;
        std::vector<ReaderLocks::Key> keys;
        ~Taken() {
            for (const auto& key : keys) locks.release(key);
        }
    } taken{locks_, {}};
    // A key that a reader holds is collected at its end (afterRead), in whichever process.
    const auto take = [&](ReaderLocks::Key key) {
        if (!locks_.tryDelete(key)) return false;
        taken.keys.push_back(key);
        return true;
    };
    Keys mine;
    for (auto& run : keys.runs) {
        if (take(locks_.ofRun(run))) mine.runs.push_back(std::move(run));
    }
    for (auto& part : keys.parts) {
        if (take(locks_.ofParts(part.first, part.second))) mine.parts.push_back(std::move(part));
    }
    deleteRows(mine, alone);
    return taken.keys.size();
}

void RetiredRows::deleteRows(const Keys& keys, bool alone) {
    const auto& runs = keys.runs;
    const auto& parts = keys.parts;
    // A run, or a blob's parts, at a time, at most `batchRows` rows and `batchBytes` bytes a transaction (at least
    // one row); a key whose rows are all gone loses its note in the same transaction. A stop ends the collection
    // after its batch. After a failure, a key a transaction: a key whose rows alone fail is set aside, and the
    // collection goes on; a second in a row fails the collection (a full disk fails them all).
    std::size_t run = 0;
    std::size_t part = 0;
    bool single = alone;
    bool failedJustNow = false;
    std::chrono::milliseconds lastBatch{0};
    const auto& settings = database_.profileConfig().settings();
    for (bool first = true; run < runs.size() || part < parts.size(); first = false) {
        if (stopping_) {
            markRetired();
            return;
        }
        // In memory a reader of the tables waits for each batch to commit and looks again after a pause: the next
        // batch waits longer than that, so that the reader gets in between. The collecting thread also leaves the
        // write lock to the requests' writes for several times as long as its last batch took.
        auto pause = database_.db().settings().memory ? 2 * settings.retryPause : std::chrono::milliseconds(0);
        if (onCollectingThread) pause = std::max(pause, std::min(longestYield, asideYield * lastBatch));
        if (!first && pause.count() > 0) settings.pause(pause);
        ++batchesHere;
        const auto from = std::make_pair(run, part);
        const auto began = std::chrono::steady_clock::now();
        try {
            std::tie(run, part) = database_.write<std::pair<std::size_t, std::size_t>>(
                common::db::transactionally<std::pair<std::size_t, std::size_t>>([&](Connection& connection) {
                    std::int64_t rows = batchRows;
                    std::int64_t bytes = batchBytes;
                    const auto spent = [&] { return rows <= 0 || bytes <= 0; };
                    // Rows of `table` that `where` selects, one at a time, while the batch has room; whether none is
                    // left.
                    const auto deleteSome = [&](const std::string& table, const char* column, const std::string& where,
                                                const std::vector<common::db::Value>& params) {
                        std::vector<std::pair<std::int64_t, std::int64_t>> found;
                        auto limited = params;
                        limited.emplace_back(rows + 1);
                        connection.query("SELECT rowid, length(\"" + std::string(column) + "\") FROM \"" + table +
                                             "\" WHERE " + where + " LIMIT ?",
                                         limited, [&](SQLite::Statement& row) {
                                             found.emplace_back(row.getColumn(0).getInt64(),
                                                                row.getColumn(1).getInt64());
                                         });
                        std::size_t done = 0;
                        for (; done < found.size() && !spent(); ++done) {
                            connection.execute("DELETE FROM \"" + table + "\" WHERE rowid = ?", {found[done].first});
                            --rows;
                            bytes -= found[done].second;
                        }
                        return done == found.size();
                    };
                    std::size_t r = run;
                    std::size_t p = part;
                    const std::size_t runsEnd = single ? std::min(runs.size(), run + 1) : runs.size();
                    for (; !spent() && r < runsEnd; ++r) {
                        if (found(connection, recordedRunReader, {runs[r]})) continue;  // stays with its reader
                        if (!deleteSome("BLOB_PIECE", "DATA", "\"RUN\" = ?", {runs[r]})) break;
                        connection.execute("DELETE FROM \"BLOB_PIECE_KEPT\" WHERE \"RUN\" = ?", {runs[r]});
                    }
                    const bool toParts = r == runs.size() && (!single || run == runs.size());
                    const std::size_t partsEnd = single ? std::min(parts.size(), part + 1) : parts.size();
                    for (; toParts && !spent() && p < partsEnd; ++p) {
                        const auto& [layer, id] = parts[p];
                        if (found(connection, recordedPartsReader, {layer, id})) continue;
                        bool gone = true;
                        for (const char* table : {"DURABLE_VOLUME_PART", "DURABLE_VOLUME_PART_RETIRED"}) {
                            gone = gone && !spent() &&
                                   deleteSome(table, "PART_DATA", "\"LAYER\" = ? AND \"ID\" = ?", {layer, id});
                        }
                        if (!gone) break;
                        for (const char* note : {"DURABLE_VOLUME_PART_KEPT", "DURABLE_VOLUME_PART_UNNAMED"}) {
                            connection.execute(
                                "DELETE FROM \"" + std::string(note) + "\" WHERE \"LAYER\" = ? AND \"ID\" = ?",
                                {layer, id});
                        }
                    }
                    return std::make_pair(r, p);
                }));
            failedJustNow = false;
            forgetSetAside(keys, from, {run, part});
            lastBatch = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
        } catch (...) {
            if (!single) {
                single = true;
                continue;
            }
            if (failedJustNow) throw;
            failedJustNow = true;
            if (run < runs.size()) {
                setAside(runKey(runs[run]), "the run " + runs[run], std::current_exception());
                ++run;
            } else {
                setAside(partsKey(parts[part]), "the blob " + parts[part].second + " of layer " + parts[part].first,
                         std::current_exception());
                ++part;
            }
        }
    }
}

void RetiredRows::forgetSetAside(const Keys& keys, std::pair<std::size_t, std::size_t> from,
                                 std::pair<std::size_t, std::size_t> to) {
    std::lock_guard lock(failures_);
    if (setAside_.empty()) return;
    for (auto r = from.first; r < to.first; ++r) setAside_.erase(runKey(keys.runs[r]));
    for (auto p = from.second; p < to.second; ++p) setAside_.erase(partsKey(keys.parts[p]));
}

void RetiredRows::setAside(const std::string& key, const std::string& what, const std::exception_ptr& failure) {
    ++failed_;
    bool first = false;
    {
        std::lock_guard lock(failures_);
        auto& aside = setAside_[key];
        first = aside.failures == 0;
        aside.retryAt =
            now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(pauseAfter(aside.failures)).count();
        ++aside.failures;
    }
    const auto reason = base::runtime::failureText(failure);
    logger()->debug("The retired rows of {} stay until a later try: {}", what, reason);
    if (first) {
        const auto& file = database_.db().settings().filename;
        common::db::warnOnce(logger(), "retired " + file + " " + key,
                             "Catalog file " + file + ": the deleted data of " + what + " could not be removed (" +
                                 reason +
                                 "). It stays in the file and is tried again later on its own; if this goes on, the "
                                 "file may be damaged: check it with sqlite3 " +
                                 file + " \"PRAGMA integrity_check\" while no server uses it.");
    }
    // The collecting thread tries it again after its pause.
    collectAside(false);
}

std::chrono::seconds RetiredRows::pauseAfter(int failures) {
    return std::min<std::chrono::seconds>(failurePause * (std::int64_t{1} << std::min(failures, 20)),
                                          longestFailurePause);
}

void RetiredRows::failed() noexcept {
    ++failed_;
    {
        std::lock_guard lock(failures_);
        // The next try waits: a collection that fails now (a full disk, say) most likely fails again at once.
        retryAt_ = now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(pauseAfter(failuresInARow_)).count();
        ++failuresInARow_;
    }
    leftForLater();
}

void RetiredRows::leftForLater() noexcept {
    markRetired();
    try {
        logger()->debug("Retired rows stay until a later try: {}",
                        base::runtime::failureText(std::current_exception()));
    } catch (...) {
    }
}

void RetiredRows::succeeded() {
    std::lock_guard lock(failures_);
    failuresInARow_ = 0;
}

std::uint64_t RetiredRows::batchesOnThisThread() {
    return batchesHere;
}

std::chrono::steady_clock::rep RetiredRows::now() const {
    return database_.profileConfig().settings().currentTime().time_since_epoch().count();
}

bool RetiredRows::due() const {
    return retryAt_.load() <= now();
}

void RetiredRows::afterAction(bool wrote, common::db::ProfileRunner::ActionNotes* notes) noexcept {
    Keys own;
    bool many = false;
    if (auto* mine = dynamic_cast<OwnNotes*>(notes); mine != nullptr && mine->owner == this) {
        own = std::move(mine->keys);
        many = mine->many;
        mine->clear();
    }
    if (collecting) return;
    if (!own.empty()) {
        if (due()) {
            ++collections_;
            try {
                deleteTaken(std::move(own), false);
                succeeded();
            } catch (...) {
                failed();
            }
        } else {
            markRetired();
        }
    }
    // Counted once more now that the action committed, so that a look that ran meanwhile does not hide it.
    if (many) markRetired();
    if (wrote && looked_.load() < retirements_.load()) collectAside();
}

void RetiredRows::afterRead(const HeldRows& rows, Connection* on) noexcept {
    try {
        const common::db::Action<bool> look = [&](Connection& connection) {
            bool kept = false;
            for (const auto& run : rows.runs) {
                if (!kept) kept = found(connection, keptRun, {run});
            }
            for (const auto& [layer, id] : rows.parts) {
                if (!kept) kept = found(connection, keptParts, {layer, id});
            }
            return kept;
        };
        const bool kept = on != nullptr ? look(*on) : database_.run<bool>(look);
        if (kept) collectAside();
    } catch (...) {
        leftForLater();
    }
}

void RetiredRows::collectNow() {
    markRetired();
    collectPending();
}

void RetiredRows::collectPending() noexcept {
    std::lock_guard lock(collecting_);
    while (!stopping_ && looked_.load() < retirements_.load() && due()) {
        try {
            const bool more = collect();
            succeeded();
            if (!more) break;
        } catch (...) {
            failed();
            break;
        }
    }
}

std::optional<std::chrono::steady_clock::rep> RetiredRows::nextTry() const {
    std::lock_guard lock(failures_);
    std::optional<std::chrono::steady_clock::rep> next;
    if (looked_.load() < retirements_.load() && retryAt_.load() > now()) next = retryAt_.load();
    for (const auto& [key, entry] : setAside_) {
        if (!next || entry.retryAt < *next) next = entry.retryAt;
    }
    return next;
}

void RetiredRows::collectAside(bool retired) noexcept {
    if (retired) markRetired();
    std::lock_guard lock(asideMutex_);
    if (stopping_) return;
    if (asideRunning_) {
        asideAgain_ = true;
        asideChanged_.notify_all();
        return;
    }
    // Counted as running work, so that the handle's close is finished once it ends.
    if (!database_.db().enter()) return;
    // One that ran before has ended (it is not running): it is joined at once.
    if (aside_.joinable()) aside_.join();
    asideRunning_ = true;
    asideAgain_ = false;
    try {
        aside_ = std::thread([this] { runAside(); });
    } catch (const std::system_error&) {
        asideRunning_ = false;
        database_.db().leave();
    }
}

void RetiredRows::runAside() noexcept {
    onCollectingThread = true;
    bool entered = true;
    for (;;) {
        collectPending();
        std::unique_lock lock(asideMutex_);
        if (stopping_) break;
        if (asideAgain_) {
            asideAgain_ = false;
            continue;
        }
        const auto next = nextTry();
        if (!next) break;
        // Waits for the pause of a failure out of the handle's running work, so that a close does not wait for it;
        // looks at the clock at least once a second, since the catalog's clock may not be the steady one.
        asideWaiting_ = true;
        asideChanged_.notify_all();
        lock.unlock();
        database_.db().leave();
        entered = false;
        lock.lock();
        const auto wait = std::clamp(std::chrono::steady_clock::duration(*next - now()),
                                     std::chrono::steady_clock::duration(std::chrono::milliseconds(1)),
                                     std::chrono::steady_clock::duration(std::chrono::seconds(1)));
        asideChanged_.wait_for(lock, wait, [&] { return stopping_ || asideAgain_; });
        asideWaiting_ = false;
        asideAgain_ = false;
        if (stopping_) break;
        lock.unlock();
        if (!database_.db().enter()) break;
        entered = true;
        // What is due now is looked for again.
        std::lock_guard failures(failures_);
        for (const auto& [key, entry] : setAside_) {
            if (entry.retryAt <= now()) {
                markRetired();
                break;
            }
        }
    }
    {
        std::lock_guard lock(asideMutex_);
        asideRunning_ = false;
        asideChanged_.notify_all();
    }
    if (entered) database_.db().leave();
}

void RetiredRows::settle() {
    std::unique_lock lock(asideMutex_);
    asideChanged_.wait(lock, [&] { return !asideRunning_ || (asideWaiting_ && !asideAgain_); });
}

void RetiredRows::stop() noexcept {
    std::thread ending;
    {
        std::lock_guard lock(asideMutex_);
        stopping_ = true;
        asideChanged_.notify_all();
        ending = std::move(aside_);
    }
    if (!ending.joinable()) return;
    // The catalog goes on the collection's own thread (its last holder let go there): it ends by itself.
    if (ending.get_id() == std::this_thread::get_id()) {
        ending.detach();
    } else {
        ending.join();
    }
}

}  // namespace ostrel::platform::data::local::dataservice::db::blob
