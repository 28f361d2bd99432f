#include "platform/data/local/dataservice/db/blob/RetiredRows.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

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
    const bool retired = !rows->locks().deleting(rows->locks().ofRun(textOf(arguments[0])));
    if (retired) rows->markRetired();
    sqlite3_result_int(context, retired ? 1 : 0);
}

// The temporary trigger of every connection: a deleted piece stays in place, its run noted.
const char* const retireTriggers =
    "CREATE TEMP TRIGGER IF NOT EXISTS \"QEV_RETIRE_PIECE\" BEFORE DELETE ON main.\"BLOB_PIECE\" WHEN "
    "qev_retires_run(OLD.\"RUN\") BEGIN INSERT OR IGNORE INTO \"BLOB_PIECE_KEPT\" (\"RUN\") VALUES (OLD.\"RUN\"); "
    "SELECT RAISE(IGNORE); END;";

// The retired keys looked at in one collection; more are left for the next.
constexpr int batch = 1000;

// Set while this thread collects: the collection's own writes do not collect.
thread_local bool collecting = false;

const std::string keptRun = "SELECT 1 FROM \"BLOB_PIECE_KEPT\" WHERE \"RUN\" = ?";
const std::string keptParts = "SELECT 1 FROM \"DURABLE_VOLUME_PART_KEPT\" WHERE \"LAYER\" = ? AND \"ID\" = ?";

}  // namespace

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

void RetiredRows::retireParts(Connection& connection, const std::string& layer, const std::string& id) {
    connection.execute("INSERT OR IGNORE INTO \"DURABLE_VOLUME_PART_KEPT\" (\"LAYER\", \"ID\") VALUES (?, ?)",
                       {layer, id});
    markRetired();
}

void RetiredRows::retireLayerParts(Connection& connection, const std::string& layer) {
    connection.execute(
        "INSERT OR IGNORE INTO \"DURABLE_VOLUME_PART_KEPT\" (\"LAYER\", \"ID\") SELECT DISTINCT \"LAYER\", \"ID\" "
        "FROM \"DURABLE_VOLUME_PART\" WHERE \"LAYER\" = ?",
        {layer});
    markRetired();
}

std::size_t RetiredRows::collect() {
    ++collections_;
    struct Collecting {
        Collecting() { collecting = true; }
        ~Collecting() { collecting = false; }
    } scope;
    // Rows that a crash leaves undeleted are still noted as retired: a start collects them.
    const common::db::UnsyncedWrites unsynced;
    struct Retired {
        std::vector<std::string> runs;
        std::vector<std::pair<std::string, std::string>> parts;
    };
    std::uint64_t seen = 0;
    // Looked at inside a write: every retirement counted by then has committed (or rolled back), so those that
    // commit later are counted later. Rows kept for the recorded readers of an earlier build stay with them.
    auto retired = database_.write<Retired>([&](Connection& connection) {
        seen = retirements_.load();
        Retired found;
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
    bool left = retired.runs.size() == batch || retired.parts.size() == batch;
    struct Taken {
        ReaderLocks& locks;
        std::vector<ReaderLocks::Key> keys;
        ~Taken() {
            for (const auto& key : keys) locks.release(key);
        }
    } taken{locks_, {}};
    const auto take = [&](ReaderLocks::Key key) {
        if (locks_.tryDelete(key)) {
            taken.keys.push_back(key);
            return true;
        }
        left = true;
        return false;
    };
    std::vector<std::string> runs;
    for (auto& run : retired.runs) {
        if (take(locks_.ofRun(run))) runs.push_back(std::move(run));
    }
    std::vector<std::pair<std::string, std::string>> parts;
    for (auto& part : retired.parts) {
        if (take(locks_.ofParts(part.first, part.second))) parts.push_back(std::move(part));
    }
    // A run, or a blob's parts, at a time, at most `batchRows` rows and `batchBytes` bytes a transaction (at least
    // one row); a key whose rows are all gone loses its note in the same transaction. A stop ends the collection
    // after its batch.
    std::size_t run = 0;
    std::size_t part = 0;
    const auto& settings = database_.profileConfig().settings();
    for (bool first = true; run < runs.size() || part < parts.size(); first = false) {
        if (stopping_) {
            left = true;
            break;
        }
        // In memory a reader of the tables waits for each batch to commit and looks again after a pause: the next
        // batch waits longer than that, so that the reader gets in between.
        if (!first && database_.db().settings().memory) settings.pause(2 * settings.retryPause);
        std::tie(run, part) = database_.write<std::pair<std::size_t, std::size_t>>(
            common::db::transactionally<std::pair<std::size_t, std::size_t>>([&](Connection& connection) {
                std::int64_t rows = batchRows;
                std::int64_t bytes = batchBytes;
                const auto spent = [&] { return rows <= 0 || bytes <= 0; };
                // Rows of `table` that `where` selects, one at a time, while the batch has room; whether none is left.
                const auto deleteSome = [&](const std::string& table, const char* column, const std::string& where,
                                            const std::vector<common::db::Value>& params) {
                    std::vector<std::pair<std::int64_t, std::int64_t>> found;
                    auto limited = params;
                    limited.emplace_back(rows + 1);
                    connection.query("SELECT rowid, length(\"" + std::string(column) + "\") FROM \"" + table +
                                         "\" WHERE " + where + " LIMIT ?",
                                     limited, [&](SQLite::Statement& row) {
                                         found.emplace_back(row.getColumn(0).getInt64(), row.getColumn(1).getInt64());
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
                for (; !spent() && r < runs.size(); ++r) {
                    if (!deleteSome("BLOB_PIECE", "DATA", "\"RUN\" = ?", {runs[r]})) break;
                    connection.execute("DELETE FROM \"BLOB_PIECE_KEPT\" WHERE \"RUN\" = ?", {runs[r]});
                }
                for (; !spent() && r == runs.size() && p < parts.size(); ++p) {
                    const auto& [layer, id] = parts[p];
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
    }
    if (left) {
        markRetired();
    } else {
        auto looked = looked_.load();
        while (looked < seen && !looked_.compare_exchange_weak(looked, seen)) {
        }
    }
    return runs.size() + parts.size();
}

void RetiredRows::leftForLater() noexcept {
    markRetired();
    try {
        throw;
    } catch (const std::exception& e) {
        common::db::namedLogger("com.ostrel.platform.data.local.dataservice.db.blob.RetiredRows")
            ->debug("Retired rows stay until a later write: {}", e.what());
    } catch (...) {
    }
}

bool RetiredRows::due() const {
    return retryAt_.load() <= database_.profileConfig().settings().currentTime().time_since_epoch().count();
}

void RetiredRows::afterAction(bool wrote) noexcept {
    // A read never collects: a reader waits for no deletion.
    if (!wrote || collecting || looked_.load() >= retirements_.load() || !due()) return;
    // One collection at a time: a write waits for one that runs (aside, say), so that what that one took is gone
    // once the write returns.
    std::lock_guard lock(collecting_);
    if (looked_.load() >= retirements_.load() || !due()) return;
    try {
        collect();
        failuresInARow_ = 0;
    } catch (...) {
        ++failed_;
        // The next try waits: a collection that fails now (a full disk, say) most likely fails again at once.
        const auto pause = std::min<std::chrono::seconds>(
            failurePause * (std::int64_t{1} << std::min(failuresInARow_, 20)), longestFailurePause);
        ++failuresInARow_;
        retryAt_ = (database_.profileConfig().settings().currentTime() + pause).time_since_epoch().count();
        leftForLater();
    }
}

void RetiredRows::afterRead(const HeldRows& rows, Connection* on) noexcept {
    try {
        const common::db::Action<bool> look = [&](Connection& connection) {
            bool found = false;
            const auto seen = [&](SQLite::Statement&) { found = true; };
            for (const auto& run : rows.runs) {
                if (!found) connection.query(keptRun, {run}, seen);
            }
            for (const auto& [layer, id] : rows.parts) {
                if (!found) connection.query(keptParts, {layer, id}, seen);
            }
            return found;
        };
        const bool kept = on != nullptr ? look(*on) : database_.run<bool>(look);
        if (kept) collectAside();
    } catch (...) {
        leftForLater();
    }
}

void RetiredRows::collectAside() noexcept {
    markRetired();
    std::lock_guard lock(asideMutex_);
    if (stopping_) return;
    if (asideRunning_) {
        asideAgain_ = true;
        return;
    }
    // Counted as running work, so that the handle's close is finished once it ends.
    if (!database_.db().enter()) return;
    // One that ran before has ended (it is not running): it is joined at once.
    if (aside_.joinable()) aside_.join();
    asideRunning_ = true;
    asideAgain_ = false;
    try {
        aside_ = std::thread([this] {
            for (;;) {
                afterAction(true);
                std::lock_guard again(asideMutex_);
                if (!asideAgain_ || stopping_) {
                    asideRunning_ = false;
                    break;
                }
                asideAgain_ = false;
            }
            database_.db().leave();
        });
    } catch (const std::system_error&) {
        asideRunning_ = false;
        database_.db().leave();
    }
}

void RetiredRows::stop() noexcept {
    std::thread ending;
    {
        std::lock_guard lock(asideMutex_);
        stopping_ = true;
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
