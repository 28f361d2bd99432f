#include "platform/data/local/dataservice/db/blob/RetiredRows.h"

#include <sqlite3.h>

#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/data/local/common/db/Logging.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::blob {

using common::db::Connection;

namespace {

// What a function of the triggers knows: the catalog's rows and the connection it runs on.
struct FunctionContext {
    RetiredRows* rows;
    Connection* connection;
};

std::string textOf(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

// Whether a deleted piece of the run stays, retired: unless this process holds the run to delete its pieces.
void retiresRun(sqlite3_context* context, int, sqlite3_value** arguments) {
    auto* function = static_cast<FunctionContext*>(sqlite3_user_data(context));
    const bool retired = !function->rows->locks().deleting(function->rows->locks().ofRun(textOf(arguments[0])));
    if (retired) function->rows->markRetired();
    sqlite3_result_int(context, retired ? 1 : 0);
}

// Whether a deleted part of the blob by id is copied aside, retired: when a reader holds the blob. Otherwise it goes
// at once, and the blob stays held by this connection until its transaction ended, so that no reader takes it in
// between and finds the part that the commit then deletes.
void retiresParts(sqlite3_context* context, int, sqlite3_value** arguments) {
    auto* function = static_cast<FunctionContext*>(sqlite3_user_data(context));
    auto& locks = function->rows->locks();
    const auto key = locks.ofParts(textOf(arguments[0]), textOf(arguments[1]));
    bool retired = false;
    if (!locks.deleting(key)) {
        if (locks.tryDelete(key)) {
            function->connection->atRelease([locks, key]() mutable { locks.release(key); });
        } else {
            retired = true;
            function->rows->markRetired();
        }
    }
    sqlite3_result_int(context, retired ? 1 : 0);
}

void createFunction(Connection& connection, RetiredRows& rows, const char* name, int arguments,
                    void (*function)(sqlite3_context*, int, sqlite3_value**)) {
    auto* context = new FunctionContext{&rows, &connection};
    // Only the connection's own statements and temporary triggers call it, never the triggers of a file.
    const int code = sqlite3_create_function_v2(connection.raw().getHandle(), name, arguments,
                                                SQLITE_UTF8 | SQLITE_DIRECTONLY, context, function, nullptr, nullptr,
                                                [](void* owned) { delete static_cast<FunctionContext*>(owned); });
    if (code != SQLITE_OK) {
        throw common::db::engine::DatabaseException(
            std::string("Could not set up the connection: ") + sqlite3_errstr(code), code);
    }
}

// The temporary triggers of every connection: a deleted piece stays in place, its run noted; a deleted part that a
// reader holds is copied aside (by its row, so that no other deletion loads the part's bytes), its blob noted.
const char* const retireTriggers =
    "CREATE TEMP TRIGGER IF NOT EXISTS \"QEV_RETIRE_PIECE\" BEFORE DELETE ON main.\"BLOB_PIECE\" WHEN "
    "qev_retires_run(OLD.\"RUN\") BEGIN INSERT OR IGNORE INTO \"BLOB_PIECE_KEPT\" (\"RUN\") VALUES (OLD.\"RUN\"); "
    "SELECT RAISE(IGNORE); END;"
    "CREATE TEMP TRIGGER IF NOT EXISTS \"QEV_RETIRE_PART\" BEFORE DELETE ON main.\"DURABLE_VOLUME_PART\" WHEN "
    "qev_retires_parts(OLD.\"LAYER\", OLD.\"ID\") BEGIN INSERT OR REPLACE INTO \"DURABLE_VOLUME_PART_RETIRED\" "
    "(\"LAYER\", \"ID\", \"PART_NUMBER\", \"PART_DATA\") SELECT \"LAYER\", \"ID\", \"PART_NUMBER\", \"PART_DATA\" "
    "FROM main.\"DURABLE_VOLUME_PART\" WHERE rowid = OLD.rowid; INSERT OR IGNORE INTO \"DURABLE_VOLUME_PART_KEPT\" "
    "(\"LAYER\", \"ID\") VALUES (OLD.\"LAYER\", OLD.\"ID\"); END;";

// The retired keys looked at in one collection; more are left for the next.
constexpr int batch = 1000;

thread_local bool collecting = false;
// Rows retired by an action on this thread (a deletion that runs outside the group commits).
thread_local bool retiredHere = false;

}  // namespace

RetiredRows::RetiredRows(CatalogDatabase& database) : database_(database), locks_(database) {}

void RetiredRows::extend(Connection& connection) {
    createFunction(connection, *this, "qev_retires_run", 1, retiresRun);
    createFunction(connection, *this, "qev_retires_parts", 2, retiresParts);
    connection.raw().exec(retireTriggers);
}

std::size_t RetiredRows::collect() {
    struct Retired {
        std::vector<std::string> runs;
        std::vector<std::pair<std::string, std::string>> parts;
    };
    // Rows kept for the recorded readers of an earlier build stay with them.
    auto retired = database_.run<Retired>([](Connection& connection) {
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
    if (left) left_ = true;
    if (runs.empty() && parts.empty()) return 0;
    database_.write<void>(common::db::transactionally<void>([&](Connection& connection) {
        for (const auto& run : runs) {
            connection.execute("DELETE FROM \"BLOB_PIECE\" WHERE \"RUN\" = ?", {run});
            connection.execute("DELETE FROM \"BLOB_PIECE_KEPT\" WHERE \"RUN\" = ?", {run});
        }
        for (const auto& [layer, id] : parts) {
            connection.execute("DELETE FROM \"DURABLE_VOLUME_PART_RETIRED\" WHERE \"LAYER\" = ? AND \"ID\" = ?",
                               {layer, id});
            connection.execute("DELETE FROM \"DURABLE_VOLUME_PART_KEPT\" WHERE \"LAYER\" = ? AND \"ID\" = ?",
                               {layer, id});
        }
    }));
    return runs.size() + parts.size();
}

void RetiredRows::markRetired() {
    retired_ = true;
    retiredHere = true;
}

void RetiredRows::afterAction(bool wrote) noexcept {
    // A read collects only what it retired itself: a reader never waits for a deletion of others' rows.
    if (!wrote && !std::exchange(retiredHere, false)) return;
    retiredHere = false;
    // A write also waits for a collection aside that runs, so that what it took is gone once the write returns.
    if (collecting || !(retired_.load() || (wrote && (left_.load() || aside_.load())))) return;
    std::lock_guard lock(collecting_);
    // What an aside collection took meanwhile is gone: this one takes what is left.
    if (!retired_.exchange(false) && !(wrote && left_.load())) return;
    left_ = false;
    collecting = true;
    try {
        collect();
    } catch (const std::exception& e) {
        left_ = true;
        common::db::namedLogger("com.ostrel.platform.data.local.dataservice.db.blob.RetiredRows")
            ->debug("Retired rows stay until a later write: {}", e.what());
    }
    collecting = false;
}

void RetiredRows::collectAside() noexcept {
    retired_ = true;
    if (aside_.exchange(true)) return;
    auto database = database_.weak_from_this().lock();
    // Counted as running work, so that closing waits for it.
    if (!database || !database_.db().enter()) {
        aside_ = false;
        return;
    }
    try {
        std::thread([this, database] {
            afterAction(true);
            aside_ = false;
            database_.db().leave();
        }).detach();
    } catch (const std::system_error&) {
        aside_ = false;
        database_.db().leave();
    }
}

}  // namespace ostrel::platform::data::local::dataservice::db::blob
