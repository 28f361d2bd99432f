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
// On the collecting thread, the pause after a batch, as a multiple of the batch's own time: the writes of requests
// seldom wait for one.
constexpr int asideYield = 4;
constexpr std::chrono::milliseconds longestYield{50};
// A sweep's batches are larger, and their commits fold more of the log: the requests' writes get nineteen times as
// long as each took. On the collecting thread a batch also ends once it has deleted for `sweepBatchTime`, so that a
// request's write waits for it at most about that long.
constexpr int sweepYield = 19;
constexpr std::chrono::milliseconds longestSweepYield{2000};
constexpr std::chrono::milliseconds sweepBatchTime{25};
// The rows, or notes, a sweep's batch deletes between two looks at its time.
constexpr std::size_t sweepStep = 512;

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
const std::string anyPart = "SELECT 1 FROM \"DURABLE_VOLUME_PART\" WHERE \"LAYER\" = ? AND \"ID\" = ? LIMIT 1";
const std::string anyRetiredPart =
    "SELECT 1 FROM \"DURABLE_VOLUME_PART_RETIRED\" WHERE \"LAYER\" = ? AND \"ID\" = ? LIMIT 1";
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

// What a failure of a collection hit: the rows of one key, or the whole catalog (told once per catalog as what it
// is), or a catalog that is going (not told).
enum class Failure { ofKey, fullDisk, diskIo, ofCatalog, going };

Failure kindOfCode(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL:
            return Failure::fullDisk;
        case SQLITE_IOERR:
            return Failure::diskIo;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PROTOCOL:
        case SQLITE_NOLFS:
        case SQLITE_PERM:
        case SQLITE_INTERRUPT:
            return Failure::ofCatalog;
        default:
            return Failure::ofKey;
    }
}

Failure kindOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const common::db::engine::DatabaseClosedException&) {
        return Failure::going;
    } catch (const common::db::engine::TooManyOpenFilesException&) {
        return Failure::ofCatalog;
    } catch (const common::db::engine::DatabaseLockTimeoutException&) {
        return Failure::ofCatalog;
    } catch (const SQLite::Exception& e) {
        return kindOfCode(e.getExtendedErrorCode());
    } catch (const common::db::engine::DatabaseException& e) {
        return kindOfCode(e.extendedCode());
    } catch (...) {
        return Failure::ofKey;
    }
}

std::shared_ptr<spdlog::logger> logger() {
    return common::db::namedLogger("com.ostrel.platform.data.local.dataservice.db.blob.RetiredRows");
}

}  // namespace

// The keys that the work of one action retired, for its end; `many` once there were more than an action collects
// itself (the collecting thread's then). Those beyond, and the layers whose parts it retired, are this process's own
// once the action committed: a write that rolls back owes nothing.
struct RetiredRows::OwnNotes : common::db::ProfileRunner::ActionNotes {
    RetiredRows* owner = nullptr;
    Keys keys;
    bool many = false;
    std::set<std::string> owedRuns;
    std::set<std::pair<std::string, std::string>> owedParts;
    std::set<std::string> owedLayers;
    void clear() override {
        keys.runs.clear();
        keys.parts.clear();
        many = false;
        owedRuns.clear();
        owedParts.clear();
        owedLayers.clear();
    }
};

RetiredRows::RetiredRows(CatalogDatabase& database)
    : database_(database),
      locks_(database),
      thread_(
          database.db(), [this] { return now(); }, [this] { return pass(); }) {}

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

void RetiredRows::owe(Keys keys) {
    if (keys.empty()) return;
    std::lock_guard lock(owedMutex_);
    for (auto& run : keys.runs) owedRuns_.insert(std::move(run));
    for (auto& blob : keys.parts) owedParts_.insert(std::move(blob));
}

void RetiredRows::noteRun(std::string run) {
    // A run's pieces are retired one at a time: it is noted once.
    auto* notes = dynamic_cast<OwnNotes*>(common::db::ProfileRunner::workNotes());
    const bool mine = notes != nullptr && notes->owner == this;
    if (mine && (std::find(notes->keys.runs.begin(), notes->keys.runs.end(), run) != notes->keys.runs.end() ||
                 notes->owedRuns.count(run) != 0)) {
        return;
    }
    if (auto* own = ownNotes(1)) {
        own->keys.runs.push_back(std::move(run));
        return;
    }
    // The collecting thread's, and this process's own to collect before a command ends once the write committed.
    // Work of no action of this catalog notes nothing here: the collecting thread finds it in the file.
    if (mine) notes->owedRuns.insert(std::move(run));
}

void RetiredRows::retireParts(Connection& connection, const std::string& layer, const std::string& id) {
    connection.execute("INSERT OR IGNORE INTO \"DURABLE_VOLUME_PART_KEPT\" (\"LAYER\", \"ID\") VALUES (?, ?)",
                       {layer, id});
    if (auto* own = ownNotes(1)) {
        own->keys.parts.emplace_back(layer, id);
        return;
    }
    auto* notes = dynamic_cast<OwnNotes*>(common::db::ProfileRunner::workNotes());
    if (notes != nullptr && notes->owner == this) notes->owedParts.emplace(layer, id);
}

void RetiredRows::retireLayerParts(Connection& connection, const std::string& layer) {
    connection.execute(
        "INSERT OR IGNORE INTO \"DURABLE_VOLUME_PART_KEPT\" (\"LAYER\", \"ID\") SELECT DISTINCT \"LAYER\", \"ID\" "
        "FROM \"DURABLE_VOLUME_PART\" WHERE \"LAYER\" = ?",
        {layer});
    // Every part of the layer is noted: the records of its unnamed blobs (those its objects' deletion left, say) say
    // nothing more, and would make the collection of each note write to a table in another order.
    connection.execute("DELETE FROM \"DURABLE_VOLUME_PART_UNNAMED\" WHERE \"LAYER\" = ?", {layer});
    // More keys than an action collects itself: the collecting thread's.
    ownNotes(ownKeys + 1);
    auto* notes = dynamic_cast<OwnNotes*>(common::db::ProfileRunner::workNotes());
    if (notes != nullptr && notes->owner == this) notes->owedLayers.insert(layer);
}

bool RetiredRows::collect() {
    ++collections_;
    const Collecting scope;
    // Layers of many notes are swept first, each through (or until a stop); what is left of them is looked at key by
    // key below.
    bool sweptElsewhere = false;
    std::size_t sweptTaken = 0;
    for (const auto& layer : crowdedLayers()) {
        if (stopped()) break;
        const auto swept = sweepLayer(layer);
        sweptElsewhere = sweptElsewhere || swept.heldElsewhere;
        sweptTaken += swept.taken;
    }
    std::uint64_t seen = 0;
    Keys gone;
    Keys alone;
    // Looked at inside a write: every retirement counted by then has committed (or rolled back), so those that
    // commit later are counted later. Rows kept for the recorded readers of an earlier build stay with them. The
    // keys set aside that are due are looked at on their own, and forgotten where their note is gone, however it
    // went.
    auto retired = database_.write<Keys>([&](Connection& connection) {
        seen = retirements_.load();
        gone = Keys{};
        alone = Keys{};
        Keys listed;
        connection.query(
            "SELECT k.\"RUN\" FROM \"BLOB_PIECE_KEPT\" k WHERE NOT EXISTS (SELECT 1 FROM "
            "\"BLOB_PIECE_READER\" r WHERE r.\"RUN\" = k.\"RUN\") LIMIT " +
                std::to_string(batch),
            {}, [&](SQLite::Statement& row) { listed.runs.push_back(row.getColumn(0).getString()); });
        connection.query(
            "SELECT k.\"LAYER\", k.\"ID\" FROM \"DURABLE_VOLUME_PART_KEPT\" k WHERE NOT EXISTS (SELECT 1 FROM "
            "\"DURABLE_VOLUME_PART_READER\" r WHERE r.\"LAYER\" = k.\"LAYER\" AND r.\"ID\" = k.\"ID\") LIMIT " +
                std::to_string(batch),
            {}, [&](SQLite::Statement& row) {
                listed.parts.emplace_back(row.getColumn(0).getString(), row.getColumn(1).getString());
            });
        Keys due;
        {
            std::lock_guard lock(failures_);
            due = setAside_.due(now());
        }
        for (auto& run : due.runs) {
            (found(connection, keptRun, {run}) ? alone : gone).runs.push_back(std::move(run));
        }
        for (auto& blob : due.parts) {
            (found(connection, keptParts, {blob.first, blob.second}) ? alone : gone).parts.push_back(std::move(blob));
        }
        return listed;
    });
    const bool full = retired.runs.size() == batch || retired.parts.size() == batch;
    // Keys set aside go last, each on its own, once their pause is over; not before.
    Keys first;
    {
        std::lock_guard lock(failures_);
        for (const auto& run : gone.runs) setAside_.forget(run);
        for (const auto& blob : gone.parts) setAside_.forget(blob);
        const auto at = now();
        for (const auto& run : alone.runs) setAside_.tryAt(run, at);
        for (const auto& blob : alone.parts) setAside_.tryAt(blob, at);
        for (auto& run : retired.runs) {
            if (!setAside_.contains(run)) first.runs.push_back(std::move(run));
        }
        for (auto& blob : retired.parts) {
            if (!setAside_.contains(blob)) first.parts.push_back(std::move(blob));
        }
    }
    const auto together = deleteTaken(std::move(first), false);
    const auto onItsOwn = deleteTaken(std::move(alone), true);
    if (together.heldElsewhere || onItsOwn.heldElsewhere || sweptElsewhere) lookAgainForOthers();
    const bool more = full && together.taken + onItsOwn.taken + sweptTaken > 0;
    if (more || stopped()) {
        markRetired();
    } else {
        auto looked = looked_.load();
        while (looked < seen && !looked_.compare_exchange_weak(looked, seen)) {
        }
    }
    return more;
}

RetiredRows::Outcome RetiredRows::deleteTaken(Keys keys, bool alone) {
    Outcome outcome;
    if (keys.empty()) return outcome;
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
    // A key that a reader holds is collected at its end (afterRead), in whichever process; one of another process
    // is looked at again after a pause, since that end is not told here.
    const auto take = [&](ReaderLocks::Key key) {
        if (locks_.tryDelete(key)) {
            taken.keys.push_back(key);
            return true;
        }
        if (locks_.heldElsewhere(key)) outcome.heldElsewhere = true;
        return false;
    };
    Keys mine;
    for (auto& run : keys.runs) {
        (take(locks_.ofRun(run)) ? mine : outcome.left).runs.push_back(std::move(run));
    }
    for (auto& part : keys.parts) {
        (take(locks_.ofParts(part.first, part.second)) ? mine : outcome.left).parts.push_back(std::move(part));
    }
    deleteRows(mine, alone);
    outcome.taken = taken.keys.size();
    return outcome;
}

void RetiredRows::deleteRows(const Keys& keys, bool alone) {
    const auto& runs = keys.runs;
    const auto& parts = keys.parts;
    // A run, or a blob's parts, at a time, at most `batchRows` rows and `batchBytes` bytes a transaction (at least
    // one row); a key whose rows are all gone loses its note in the same transaction. A stop ends the collection
    // after its batch. A failure of the whole catalog (a full disk) fails the collection. After another failure, a
    // key a transaction: a key whose rows alone fail is set aside, and the collection goes on; a second in a row
    // fails the collection.
    std::size_t run = 0;
    std::size_t part = 0;
    bool single = alone;
    bool failedJustNow = false;
    std::chrono::milliseconds lastBatch{0};
    for (bool first = true; run < runs.size() || part < parts.size(); first = false) {
        if (stopped()) {
            markRetired();
            return;
        }
        if (!first) pauseBefore(lastBatch, asideYield, longestYield);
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
                        // Only rows that the file still notes as retired: a write that retired them may have rolled
                        // back, or another collection taken them.
                        if (!found(connection, keptRun, {runs[r]})) continue;
                        if (found(connection, recordedRunReader, {runs[r]})) continue;  // stays with its reader
                        if (!deleteSome("BLOB_PIECE", "DATA", "\"RUN\" = ?", {runs[r]})) break;
                        connection.execute("DELETE FROM \"BLOB_PIECE_KEPT\" WHERE \"RUN\" = ?", {runs[r]});
                    }
                    const bool toParts = r == runs.size() && (!single || run == runs.size());
                    const std::size_t partsEnd = single ? std::min(parts.size(), part + 1) : parts.size();
                    for (; toParts && !spent() && p < partsEnd; ++p) {
                        const auto& [layer, id] = parts[p];
                        if (!found(connection, keptParts, {layer, id})) continue;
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
            forget(keys, from, {run, part});
            lastBatch = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
        } catch (...) {
            if (kindOf(std::current_exception()) != Failure::ofKey) throw;
            if (!single) {
                single = true;
                continue;
            }
            if (failedJustNow) throw;
            failedJustNow = true;
            setAside(keys, {run, part}, std::current_exception());
            if (run < runs.size()) {
                ++run;
            } else {
                ++part;
            }
        }
    }
}

void RetiredRows::forget(const Keys& keys, std::pair<std::size_t, std::size_t> from,
                         std::pair<std::size_t, std::size_t> to) {
    {
        std::lock_guard lock(failures_);
        if (!setAside_.empty()) {
            for (auto r = from.first; r < to.first; ++r) setAside_.forget(keys.runs[r]);
            for (auto p = from.second; p < to.second; ++p) setAside_.forget(keys.parts[p]);
        }
    }
    std::lock_guard lock(owedMutex_);
    if (owedRuns_.empty() && owedParts_.empty()) return;
    for (auto r = from.first; r < to.first; ++r) owedRuns_.erase(keys.runs[r]);
    for (auto p = from.second; p < to.second; ++p) owedParts_.erase(keys.parts[p]);
}

void RetiredRows::setAside(const Keys& keys, std::pair<std::size_t, std::size_t> at,
                           const std::exception_ptr& failure) {
    ++failed_;
    const bool isRun = at.first < keys.runs.size();
    std::string key;
    std::string what;
    bool first = false;
    {
        std::lock_guard lock(failures_);
        if (isRun) {
            const auto& run = keys.runs[at.first];
            key = runKey(run);
            what = "the run " + run;
            first = setAside_.add(run, now());
        } else {
            const auto& blob = keys.parts[at.second];
            key = partsKey(blob);
            what = "the blob " + blob.second + " of layer " + blob.first;
            first = setAside_.add(blob, now());
        }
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

void RetiredRows::failed() noexcept {
    ++failed_;
    const auto failure = std::current_exception();
    {
        std::lock_guard lock(failures_);
        // The next try waits: a collection that fails now (a full disk, say) most likely fails again at once.
        retryAt_ = now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               pauseAfterFailures(failuresInARow_, failurePause, longestFailurePause))
                               .count();
        ++failuresInARow_;
    }
    leftForLater();
    // A failure of the whole catalog is told once per catalog, as what it is.
    try {
        const auto kind = kindOf(failure);
        if (kind == Failure::going || kind == Failure::ofKey) return;
        const auto& file = database_.db().settings().filename;
        const auto reason = base::runtime::failureText(failure);
        std::string text = "Catalog file " + file + ": deleted data could not be removed (" + reason + "). ";
        if (kind == Failure::fullDisk) {
            text +=
                "The disk is full: it stays in the file until there is room; make room on the disk, and its "
                "removal goes on by itself.";
        } else if (kind == Failure::diskIo) {
            text += "It stays in the file; if the disk is full, make room on it, and its removal goes on by itself.";
        } else {
            text += "It stays in the file, and its removal is tried again later by itself.";
        }
        const char* which = kind == Failure::ofCatalog ? " catalog" : " disk";
        common::db::warnOnce(logger(), "collection " + file + which, text);
    } catch (...) {
    }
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

RetiredRows::Rep RetiredRows::now() const {
    return database_.profileConfig().settings().currentTime().time_since_epoch().count();
}

bool RetiredRows::due() const {
    return retryAt_.load() <= now();
}

bool RetiredRows::stopped() const {
    return stopping_.load() || (CollectingThread::onThisThread() && thread_.stopping());
}

void RetiredRows::lookAgainForOthers() noexcept {
    const auto at = now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(othersPause).count();
    auto current = othersAt_.load();
    while ((current == 0 || current > at) && !othersAt_.compare_exchange_weak(current, at)) {
    }
}

void RetiredRows::afterAction(bool wrote, common::db::ProfileRunner::ActionNotes* notes) noexcept {
    Keys own;
    bool many = false;
    if (auto* mine = dynamic_cast<OwnNotes*>(notes); mine != nullptr && mine->owner == this) {
        own = std::move(mine->keys);
        many = mine->many;
        // The action committed: what it left to the collecting thread is this process's own from now on.
        if (!mine->owedRuns.empty() || !mine->owedParts.empty() || !mine->owedLayers.empty()) {
            std::lock_guard lock(owedMutex_);
            owedRuns_.merge(mine->owedRuns);
            owedParts_.merge(mine->owedParts);
            owedLayers_.merge(mine->owedLayers);
        }
        mine->clear();
    }
    if (collecting) return;
    if (!own.empty()) {
        if (due()) {
            ++collections_;
            try {
                const auto kept = own;
                try {
                    auto outcome = deleteTaken(std::move(own), false);
                    succeeded();
                    // Keys that readers hold go at their ends; those of other processes are looked at again.
                    owe(std::move(outcome.left));
                    if (outcome.heldElsewhere) {
                        lookAgainForOthers();
                        collectAside(false);
                    }
                } catch (...) {
                    owe(kept);
                    throw;
                }
            } catch (...) {
                failed();
            }
        } else {
            owe(std::move(own));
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
    while (!stopped() && looked_.load() < retirements_.load() && due()) {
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

std::optional<RetiredRows::Rep> RetiredRows::pass() noexcept {
    // What is due now is looked for again: a key set aside, rows that readers of other processes held, what a start
    // found, and on a server what another process may have left.
    const auto at = now();
    bool dueNow = false;
    for (auto* waited : {&othersAt_, &startAt_}) {
        if (const auto time = waited->load(); time != 0 && time <= at) {
            *waited = 0;
            dueNow = true;
        }
    }
    if (const auto time = watchAt_.load(); time != 0 && time <= at && !stopped()) {
        watchAt_ = at + std::chrono::duration_cast<std::chrono::steady_clock::duration>(watchPause).count();
        try {
            if (looked_.load() >= retirements_.load() && anyNoted()) dueNow = true;
        } catch (...) {
            leftForLater();
        }
    }
    {
        std::lock_guard lock(failures_);
        const auto next = setAside_.next();
        dueNow = dueNow || (next && *next <= at);
    }
    if (dueNow) markRetired();
    collectPending();
    std::function<void()> work;
    if (!stopped() && due() && startAt_.load() == 0 && looked_.load() >= retirements_.load()) {
        std::lock_guard lock(owedMutex_);
        work = std::move(afterCollecting_);
        afterCollecting_ = nullptr;
    }
    if (work) {
        try {
            work();
        } catch (...) {
            leftForLater();
        }
    }
    return nextLook();
}

void RetiredRows::afterCollecting(std::function<void()> work) {
    {
        std::lock_guard lock(owedMutex_);
        afterCollecting_ = std::move(work);
    }
    collectAside(false);
}

std::optional<RetiredRows::Rep> RetiredRows::nextLook() const {
    std::lock_guard lock(failures_);
    const auto at = now();
    const auto pausedUntil = retryAt_.load();
    std::optional<Rep> next;
    const auto consider = [&](Rep time) {
        // Within the pause after a failure nothing is looked at.
        time = std::max(time, pausedUntil);
        if (!next || time < *next) next = time;
    };
    if (looked_.load() < retirements_.load() && pausedUntil > at) consider(pausedUntil);
    if (const auto aside = setAside_.next()) consider(*aside);
    for (const auto* waited : {&othersAt_, &startAt_, &watchAt_}) {
        if (const auto time = waited->load(); time != 0) consider(time);
    }
    // Whatever is due has been looked at in this pass: the next is never sooner than a pause away.
    if (next && *next <= at) {
        next = at + std::chrono::duration_cast<std::chrono::steady_clock::duration>(failurePause).count();
    }
    return next;
}

void RetiredRows::collectAside(bool retired) noexcept {
    if (retired) markRetired();
    if (stopping_) return;
    thread_.wake();
}

RetiredRows::Keys RetiredRows::owedBatch(std::size_t most, const std::set<std::string>& tried) {
    Keys keys;
    std::lock_guard lock(owedMutex_);
    for (const auto& run : owedRuns_) {
        if (keys.size() >= most) return keys;
        if (tried.count(runKey(run)) == 0) keys.runs.push_back(run);
    }
    for (const auto& blob : owedParts_) {
        if (keys.size() >= most) return keys;
        if (tried.count(partsKey(blob)) == 0) keys.parts.push_back(blob);
    }
    return keys;
}

void RetiredRows::finishOwn() noexcept {
    thread_.stop();
    std::lock_guard lock(collecting_);
    finishingSince_ = now();
    // The layers whose parts this process retired are swept; then every other owed key is tried once: what readers
    // hold, or what fails, is left for later.
    std::vector<std::string> layers;
    {
        std::lock_guard owed(owedMutex_);
        layers.assign(owedLayers_.begin(), owedLayers_.end());
    }
    for (const auto& layer : layers) {
        if (stopping_) break;
        try {
            ++collections_;
            // A layer of few notes is collected key by key: a sweep passes over the rows of every layer.
            Keys few;
            database_.run<void>([&](Connection& connection) {
                connection.query(
                    "SELECT \"ID\" FROM \"DURABLE_VOLUME_PART_KEPT\" WHERE \"LAYER\" = ? ORDER BY \"ID\" LIMIT ?",
                    {layer, sweepFrom},
                    [&](SQLite::Statement& row) { few.parts.emplace_back(layer, row.getColumn(0).getString()); });
            });
            bool through = true;
            if (static_cast<std::int64_t>(few.size()) < sweepFrom) {
                deleteTaken(std::move(few), false);
            } else {
                through = sweepLayer(layer).through;
            }
            if (through) {
                std::lock_guard owed(owedMutex_);
                owedLayers_.erase(layer);
            }
            succeeded();
        } catch (...) {
            failed();
            finishingSince_ = 0;
            return;
        }
    }
    std::set<std::string> tried;
    while (!stopping_) {
        try {
            auto keys = owedBatch(batch, tried);
            if (keys.empty()) break;
            for (const auto& run : keys.runs) tried.insert(runKey(run));
            for (const auto& blob : keys.parts) tried.insert(partsKey(blob));
            ++collections_;
            deleteTaken(std::move(keys), false);
            succeeded();
            tellIfLong();
        } catch (...) {
            failed();
            break;
        }
    }
    finishingSince_ = 0;
}

void RetiredRows::tellIfLong() noexcept {
    const auto since = finishingSince_.load();
    if (since == 0 || toldLong_.load()) return;
    if (now() - since < std::chrono::duration_cast<std::chrono::steady_clock::duration>(longEnd).count()) return;
    if (toldLong_.exchange(true)) return;
    try {
        const auto& file = database_.db().settings().filename;
        common::db::noticeOnce("removing " + file, "Removing deleted data from catalog file " + file +
                                                       " before the command ends; CTRL-C leaves the rest in the file "
                                                       "for the next qev local server or command to remove.");
    } catch (...) {
    }
}

void RetiredRows::forLargeDeletion(Connection& connection, bool writes) {
    // A catalog in memory keeps every page anyway.
    const char* file = sqlite3_db_filename(connection.raw().getHandle(), "main");
    if (file == nullptr || *file == 0) return;
    // Set for the work that the connection serves now, and put back once it leaves it.
    const auto setFor = [&connection](const char* pragma, std::int64_t value) {
        std::int64_t before = 0;
        connection.query(std::string("PRAGMA ") + pragma, {},
                         [&](SQLite::Statement& row) { before = row.getColumn(0).getInt64(); });
        if (before == value) return;
        connection.execute(std::string("PRAGMA ") + pragma + "=" + std::to_string(value));
        connection.atRelease([&connection, pragma, before] {
            connection.execute(std::string("PRAGMA ") + pragma + "=" + std::to_string(before));
        });
    };
    // Pages read through the cache rather than the file's mapping: the pages that a deletion passes over, the whole
    // file of a large one, do not stay mapped in the process.
    setFor("mmap_size", 0);
    if (writes) setFor("cache_size", -deletionCacheKiB);
}

void RetiredRows::pauseBefore(std::chrono::milliseconds lastBatch, int yield, std::chrono::milliseconds longest) const {
    // In memory a reader of the tables waits for each batch to commit and looks again after a pause: the next batch
    // waits longer than that, so that the reader gets in between. The collecting thread also leaves the write lock
    // to the requests' writes for several times as long as its last batch took.
    const auto& settings = database_.profileConfig().settings();
    auto pause = database_.db().settings().memory ? 2 * settings.retryPause : std::chrono::milliseconds(0);
    if (CollectingThread::onThisThread()) pause = std::max(pause, std::min(longest, yield * lastBatch));
    if (pause.count() > 0) settings.pause(pause);
}

std::vector<std::string> RetiredRows::crowdedLayers() {
    std::vector<std::string> layers;
    database_.run<void>([&](Connection& connection) {
        // The layers of the notes one at a time through their index, each counted up to `sweepFrom`.
        std::optional<std::string> layer;
        for (;;) {
            std::optional<std::string> next;
            connection.query(
                "SELECT \"LAYER\" FROM \"DURABLE_VOLUME_PART_KEPT\" WHERE \"LAYER\" > ? ORDER BY \"LAYER\" LIMIT 1",
                {layer.value_or(std::string())}, [&](SQLite::Statement& row) { next = row.getColumn(0).getString(); });
            if (!next) break;
            std::int64_t notes = 0;
            connection.query(
                "SELECT COUNT(*) FROM (SELECT 1 FROM \"DURABLE_VOLUME_PART_KEPT\" WHERE \"LAYER\" = ? LIMIT ?)",
                {*next, sweepFrom}, [&](SQLite::Statement& row) { notes = row.getColumn(0).getInt64(); });
            if (notes >= sweepFrom) layers.push_back(*next);
            layer = std::move(next);
        }
    });
    return layers;
}

std::vector<std::string> RetiredRows::takeParts(const std::string& layer, const std::vector<std::string>& ids,
                                                ReaderLocks::Taken& taken, Swept& swept) {
    std::vector<std::string> asked;
    std::vector<ReaderLocks::Key> keys;
    {
        // A key set aside is tried on its own after its pause, not in a sweep.
        std::lock_guard lock(failures_);
        for (const auto& id : ids) {
            if (setAside_.contains(std::make_pair(layer, id))) continue;
            asked.push_back(id);
            keys.push_back(locks_.ofParts(layer, id));
        }
    }
    bool elsewhere = false;
    const auto took = locks_.tryDeleteAll(keys, taken, elsewhere);
    swept.heldElsewhere = swept.heldElsewhere || elsewhere;
    std::vector<std::string> mine;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        if (took[i]) mine.push_back(std::move(asked[i]));
    }
    return mine;
}

RetiredRows::Swept RetiredRows::sweepLayer(const std::string& layer) {
    Swept swept;
    const Collecting scope;
    // Rows that a crash leaves undeleted are still noted as retired: a start collects them.
    const common::db::UnsyncedWrites unsynced;
    const std::int64_t most = database_.db().settings().memory ? sweepRowsInMemory : sweepRows;
    // A batch whose rows fail (a damaged page, say) is collected again key by key, where a key whose rows alone fail
    // is set aside.
    const auto keyByKey = [&](const std::vector<std::string>& ids) {
        Keys keys;
        for (const auto& id : ids) keys.parts.emplace_back(layer, id);
        const auto outcome = deleteTaken(std::move(keys), true);
        swept.taken += outcome.taken;
        swept.heldElsewhere = swept.heldElsewhere || outcome.heldElsewhere;
    };
    std::chrono::milliseconds lastBatch{0};
    // Runs the write of a batch of the keys taken; where its rows fail, they go key by key instead (false).
    const auto inBatch = [&](const std::vector<std::string>& mine, ReaderLocks::Taken& held,
                             const std::function<void(Connection&)>& work) {
        ++batchesHere;
        const auto began = std::chrono::steady_clock::now();
        bool written = true;
        try {
            database_.write<void>(common::db::transactionally<void>([&](Connection& connection) {
                forLargeDeletion(connection, true);
                work(connection);
            }));
        } catch (...) {
            if (kindOf(std::current_exception()) != Failure::ofKey) throw;
            held.release();
            keyByKey(mine);
            written = false;
        }
        lastBatch = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
        tellIfLong();
        return written;
    };
    // Whether a batch that began at `began` has deleted for as long as a batch on the collecting thread may.
    const bool timed = CollectingThread::onThisThread();
    const auto spent = [timed](std::chrono::steady_clock::time_point began) {
        return timed && std::chrono::steady_clock::now() - began >= sweepBatchTime;
    };
    bool first = true;
    // The parts, in the order of their rowids (the table's own), each while its key is held and still noted.
    std::int64_t after = 0;
    for (;;) {
        if (stopped()) return swept;
        if (!first) pauseBefore(lastBatch, sweepYield, longestSweepYield);
        first = false;
        std::vector<std::pair<std::int64_t, std::string>> rows;
        std::int64_t bytes = 0;
        database_.run<void>([&](Connection& connection) {
            forLargeDeletion(connection, false);
            // Through the table, not the index of its keys (the unary plus): in the order of the rows.
            connection.query(
                "SELECT rowid, \"ID\", length(\"PART_DATA\") FROM \"DURABLE_VOLUME_PART\" WHERE rowid > ? "
                "AND +\"LAYER\" = ? ORDER BY rowid LIMIT ?",
                {after, layer, most}, [&](SQLite::Statement& row) {
                    if (!rows.empty() && bytes >= batchBytes) return;
                    rows.emplace_back(row.getColumn(0).getInt64(), row.getColumn(1).getString());
                    bytes += row.getColumn(2).getInt64();
                });
        });
        if (rows.empty()) break;
        after = rows.back().first;
        std::vector<std::string> ids;
        ids.reserve(rows.size());
        for (const auto& row : rows) {
            if (ids.empty() || ids.back() != row.second) ids.push_back(row.second);
        }
        ReaderLocks::Taken held(locks_);
        const auto mine = takeParts(layer, ids, held, swept);
        if (mine.empty()) continue;
        const std::set<std::string> taken(mine.begin(), mine.end());
        const auto began = std::chrono::steady_clock::now();
        std::size_t through = rows.size();  // the rows that the batch went through
        const bool written = inBatch(mine, held, [&](Connection& connection) {
            through = rows.size();
            // The rows of taken keys a run of rowids at a time: other rows of the runs are another layer's.
            const auto deleteRun = [&](std::int64_t from, std::int64_t to) {
                connection.execute(
                    "DELETE FROM \"DURABLE_VOLUME_PART\" AS p WHERE rowid BETWEEN ? AND ? AND +\"LAYER\" = ?3 AND "
                    "EXISTS (SELECT 1 FROM \"DURABLE_VOLUME_PART_KEPT\" k WHERE k.\"LAYER\" = ?3 AND k.\"ID\" = "
                    "p.\"ID\") AND NOT EXISTS (SELECT 1 FROM \"DURABLE_VOLUME_PART_READER\" r WHERE r.\"LAYER\" = ?3 "
                    "AND r.\"ID\" = p.\"ID\")",
                    {from, to, layer});
            };
            std::optional<std::pair<std::int64_t, std::int64_t>> run;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const auto& [rowid, id] = rows[i];
                if (taken.count(id) != 0) {
                    run = std::make_pair(run ? run->first : rowid, rowid);
                } else if (run) {
                    deleteRun(run->first, run->second);
                    run.reset();
                }
                if ((i + 1) % sweepStep == 0 && i + 1 < rows.size() && spent(began)) {
                    through = i + 1;
                    break;
                }
            }
            if (run) deleteRun(run->first, run->second);
        });
        // The next batch goes on after the rows that this one went through.
        if (written) {
            swept.taken += mine.size();
            after = rows[through - 1].first;
        }
    }
    // Then the notes of the keys whose parts are all gone, in the order of their keys (their index's, and the order
    // in which a layer's deletion noted them), with the records of their unnamed blobs.
    std::string from;
    for (;;) {
        if (stopped()) return swept;
        pauseBefore(lastBatch, sweepYield, longestSweepYield);
        std::vector<std::string> ids;
        database_.run<void>([&](Connection& connection) {
            connection.query(
                "SELECT \"ID\" FROM \"DURABLE_VOLUME_PART_KEPT\" WHERE \"LAYER\" = ? AND \"ID\" > ? ORDER BY \"ID\" "
                "LIMIT ?",
                {layer, from, most}, [&](SQLite::Statement& row) { ids.push_back(row.getColumn(0).getString()); });
        });
        if (ids.empty()) break;
        from = ids.back();
        ReaderLocks::Taken held(locks_);
        const auto mine = takeParts(layer, ids, held, swept);
        if (mine.empty()) continue;
        Keys gone;
        const auto began = std::chrono::steady_clock::now();
        const bool written = inBatch(mine, held, [&](Connection& connection) {
            gone = Keys{};
            for (std::size_t i = 0; i < mine.size(); ++i) {
                const auto& id = mine[i];
                if (i > 0 && i % sweepStep == 0 && spent(began)) {
                    // The next batch goes on from the first key that this one did not look at.
                    from = mine[i - 1];
                    break;
                }
                // A key with parts left (held, or an earlier build's copies for its readers) keeps its note for the
                // collection key by key.
                if (found(connection, anyPart, {layer, id}) || found(connection, anyRetiredPart, {layer, id}) ||
                    found(connection, recordedPartsReader, {layer, id})) {
                    continue;
                }
                for (const char* note : {"DURABLE_VOLUME_PART_KEPT", "DURABLE_VOLUME_PART_UNNAMED"}) {
                    connection.execute("DELETE FROM \"" + std::string(note) + "\" WHERE \"LAYER\" = ? AND \"ID\" = ?",
                                       {layer, id});
                }
                gone.parts.emplace_back(layer, id);
            }
        });
        if (written) {
            swept.taken += gone.size();
            forget(gone, {0, 0}, {0, gone.parts.size()});
        }
    }
    swept.through = true;
    return swept;
}

void RetiredRows::watchOthers() noexcept {
    if (database_.db().settings().memory) return;  // no other process reads or writes it
    watchAt_ = now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(watchPause).count();
    collectAside(false);
}

bool RetiredRows::anyNoted() {
    bool any = false;
    database_.run<void>([&](Connection& connection) {
        connection.query(
            "SELECT EXISTS (SELECT 1 FROM \"BLOB_PIECE_KEPT\" k WHERE NOT EXISTS (SELECT 1 FROM \"BLOB_PIECE_READER\" "
            "r WHERE r.\"RUN\" = k.\"RUN\")) OR EXISTS (SELECT 1 FROM \"DURABLE_VOLUME_PART_KEPT\" k WHERE NOT EXISTS "
            "(SELECT 1 FROM \"DURABLE_VOLUME_PART_READER\" r WHERE r.\"LAYER\" = k.\"LAYER\" AND r.\"ID\" = k.\"ID\"))",
            {}, [&](SQLite::Statement& row) { any = row.getColumn(0).getInt() != 0; });
    });
    return any;
}

void RetiredRows::collectAfterStart() noexcept {
    startAt_ = now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(startPause).count();
    collectAside(false);
}

void RetiredRows::settle() {
    if (startAt_.exchange(0) != 0) collectAside();
    thread_.settle();
}

void RetiredRows::stop() noexcept {
    stopping_ = true;
    thread_.stop();
}

}  // namespace ostrel::platform::data::local::dataservice::db::blob
