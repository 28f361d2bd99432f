#include "platform/data/local/dataservice/db/maintenance/MaintenanceApi.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/crypto/SecureRandom.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/db/IndexExtensions.h"
#include "platform/data/local/common/db/WriteScopes.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/blob/RetiredRows.h"
#include "platform/data/local/dataservice/db/blob/RunWriters.h"

namespace ostrel::platform::data::local::dataservice::db::maintenance {

using common::db::Action;
using common::db::Connection;

void MaintenanceApi::softReset() {
    const auto& dialect = database_.profile();
    const auto& kept = module::keptTables();
    database_.write<void>(common::db::transactionally<void>([&](Connection& connection) {
        for (const auto& name : connection.tableNames()) {
            if (std::find(kept.begin(), kept.end(), name) != kept.end()) continue;
            // Names come from the file itself: quoted with every '"' doubled, never spliced in raw.
            connection.execute("DELETE FROM " + dialect.quoteIdentifier(name));
        }
    }));
}

namespace {

// Deletes the durable blobs of `layer` that `unreferenced` selects; the number of rows deleted.
std::int32_t collect(Connection& connection, const std::string& layer, const std::string& unreferenced) {
    std::vector<std::string> handles;
    connection.query(unreferenced, {layer},
                     [&](SQLite::Statement& row) { handles.push_back(row.getColumn(0).getString()); });
    return blob::BlobApi::removeBlobs(connection, layer, handles);
}

// Every durable blob by layer and handle, whether kept in one value or in runs of pieces.
const std::string durableBlobs =
    "(SELECT \"LAYER\", \"HANDLE\" FROM \"BLOB_DURABLE_VOLUME\" UNION SELECT \"LAYER\", \"HANDLE\" FROM "
    "\"BLOB_DURABLE_VOLUME_RUN\")";

std::string unreferencedIn(const std::string& table) {
    return "SELECT b.\"HANDLE\" FROM " + durableBlobs + " b LEFT JOIN \"" + table +
           "\" r ON r.\"LAYER\" = b.\"LAYER\" AND r.\"HANDLE\" = b.\"HANDLE\" WHERE b.\"LAYER\" = ? AND r.\"LAYER\" IS "
           "NULL";
}

// The index tables of the index layers that have definitions, read on the collection's own connection so that
// the read never waits for the collection's transaction.
std::map<std::string, std::optional<std::string>> indexTables(Connection& connection) {
    std::map<std::string, std::optional<std::string>> tables;
    connection.query(
        "SELECT l.\"ID\", (SELECT COUNT(*) FROM \"INDEX_DEFINITION\" d WHERE d.\"LAYER\" = l.\"ID\") FROM "
        "\"CONFIG_LAYERS\" l WHERE l.\"LAYER_TYPE\" = 'index'",
        {}, [&](SQLite::Statement& row) {
            const std::string layer = row.getColumn(0).getString();
            if (row.getColumn(1).getInt64() > 0) {
                tables[layer] = module::indexTableName(layer);
            } else {
                tables[layer] = std::nullopt;
            }
        });
    return tables;
}

bool exists(Connection& connection, const std::string& sql, const std::vector<common::db::Value>& params) {
    bool found = false;
    connection.query(sql, params, [&](SQLite::Statement& row) { found = row.getColumn(0).getInt() != 0; });
    return found;
}

const std::string namedByPartition =
    "SELECT EXISTS (SELECT 1 FROM \"METADATA_PARTITION\" WHERE \"LAYER\" = ? AND \"HANDLE\" = ?)";
// Whether a start finds anything recorded to collect, and whether unnamed parts are among it.
const std::string startRecords =
    "SELECT EXISTS (SELECT 1 FROM \"BLOB_DURABLE_UNNAMED\") OR EXISTS (SELECT 1 FROM \"BLOB_PIECE_OPEN_RUN\") OR "
    "EXISTS (SELECT 1 FROM \"DURABLE_VOLUME_OPEN_UPLOAD\") OR EXISTS (SELECT 1 FROM \"BLOB_PIECE_READER\") OR EXISTS "
    "(SELECT 1 FROM \"DURABLE_VOLUME_PART_READER\") OR EXISTS (SELECT 1 FROM \"BLOB_PIECE_KEPT\") OR EXISTS (SELECT "
    "1 FROM \"DURABLE_VOLUME_PART_KEPT\"), EXISTS (SELECT 1 FROM \"DURABLE_VOLUME_PART_UNNAMED\"), EXISTS (SELECT 1 "
    "FROM \"BLOB_PIECE_KEPT\") OR EXISTS (SELECT 1 FROM \"DURABLE_VOLUME_PART_KEPT\")";
const std::string namedByOpenPublication =
    "SELECT EXISTS (SELECT 1 FROM \"METADATA_CURRENT_PUBLICATION\" WHERE \"LAYER\" = ? AND \"HANDLE\" = ?)";

}  // namespace

common::db::Action<std::int32_t> MaintenanceApi::collectUnnamedBlobs(std::chrono::milliseconds retention,
                                                                     std::int64_t nowMillis) {
    const std::int64_t before = nowMillis - retention.count();
    return [before](Connection& connection) {
        const auto forgetGoneLayers = [&] {
            // Rows of layers that are no longer versioned ones, or gone.
            connection.execute(
                "DELETE FROM \"BLOB_DURABLE_UNNAMED\" WHERE \"LAYER\" NOT IN (SELECT \"ID\" FROM \"CONFIG_LAYERS\" "
                "WHERE \"LAYER_TYPE\" = 'versioned')");
        };
        // No record old enough: no blob can go, and its records are not read one by one (every start of a command
        // reads them, and a put cut off after 100,000 uploads leaves as many).
        bool old = false;
        connection.query("SELECT 1 FROM \"BLOB_DURABLE_UNNAMED\" WHERE \"RECORDED\" <= ? LIMIT 1", {before},
                         [&](SQLite::Statement&) { old = true; });
        if (!old) {
            forgetGoneLayers();
            return std::int32_t{0};
        }
        // Only the recorded blobs, each looked up by its key: the work follows what was written lately, not the size
        // of the layers. A blob may be recorded several times; its latest record counts.
        struct Recorded {
            std::vector<std::int64_t> rows;
            std::optional<std::int64_t> latest;  // none: a record without a time, kept
            bool timeless = false;
        };
        std::map<std::pair<std::string, std::string>, Recorded> recorded;
        connection.query(
            "SELECT u.rowid, u.\"LAYER\", u.\"HANDLE\", u.\"RECORDED\" FROM \"BLOB_DURABLE_UNNAMED\" u JOIN "
            "\"CONFIG_LAYERS\" l ON l.\"ID\" = u.\"LAYER\" AND l.\"LAYER_TYPE\" = 'versioned'",
            {}, [&](SQLite::Statement& row) {
                auto& entry = recorded[{row.getColumn(1).getString(), row.getColumn(2).getString()}];
                entry.rows.push_back(row.getColumn(0).getInt64());
                if (row.getColumn(3).isNull()) {
                    entry.timeless = true;
                } else {
                    entry.latest =
                        std::max(entry.latest.value_or(row.getColumn(3).getInt64()), row.getColumn(3).getInt64());
                }
            });
        std::int32_t total = 0;
        for (const auto& [blob, entry] : recorded) {
            const auto& [layer, handle] = blob;
            if (entry.timeless || !entry.latest || *entry.latest > before) continue;
            // Named by a partition of the open publication: kept, and looked at again once it is committed or not.
            if (exists(connection, namedByOpenPublication, {layer, handle})) continue;
            if (!exists(connection, namedByPartition, {layer, handle})) {
                if (blob::BlobApi::removeAction(layer, handle)(connection)) ++total;
            }
            for (const auto row : entry.rows) {
                connection.execute("DELETE FROM \"BLOB_DURABLE_UNNAMED\" WHERE rowid = ?", {row});
            }
        }
        forgetGoneLayers();
        return total;
    };
}

common::db::Action<void> MaintenanceApi::recordDiscardedBlobs() {
    return [](Connection& connection) {
        connection.execute(
            "INSERT INTO \"BLOB_DURABLE_UNNAMED\" (\"LAYER\", \"HANDLE\", \"RECORDED\") SELECT DISTINCT c.\"LAYER\", "
            "c.\"HANDLE\", " +
            module::sqlNowMillis() +
            " FROM \"METADATA_CURRENT_PUBLICATION\" c WHERE c.\"HANDLE\" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
            "\"METADATA_PARTITION\" p WHERE p.\"LAYER\" = c.\"LAYER\" AND p.\"HANDLE\" = c.\"HANDLE\")");
    };
}

common::db::Action<void> MaintenanceApi::forgetNamedBlobs(const std::string& layer) {
    return [layer](Connection& connection) {
        connection.execute(
            "DELETE FROM \"BLOB_DURABLE_UNNAMED\" WHERE \"LAYER\" = ? AND EXISTS (SELECT 1 FROM "
            "\"METADATA_PARTITION\" p WHERE p.\"LAYER\" = \"BLOB_DURABLE_UNNAMED\".\"LAYER\" AND p.\"HANDLE\" = "
            "\"BLOB_DURABLE_UNNAMED\".\"HANDLE\")",
            {layer});
    };
}

namespace {

// One record of unfinished writes: its writer, the time of its latest write, and the key that the removals bind.
struct OpenRecord {
    std::optional<std::string> writer;
    std::optional<std::int64_t> written;
    std::vector<common::db::Value> key;
};

std::optional<std::int64_t> optionalInteger(const SQLite::Column& column) {
    if (column.isNull()) return std::nullopt;
    return column.getInt64();
}

// Runs `removals`, bound to its key, for every record whose writer is gone, and for every record whose writer
// cannot be told (an earlier build's, one whose lock file could not be made) once nothing was written to it since
// `writtenBefore`; the number of records removed. `table`'s records without a time (in `timeColumn`) get
// `nowMillis`: a record is never taken at the first collection that sees it.
std::int32_t collectGoneWriters(Connection& connection, const CatalogDatabase& database, const std::string& table,
                                std::int64_t nowMillis, std::int64_t writtenBefore,
                                const std::function<OpenRecord(SQLite::Statement& row)>& record,
                                const std::string& columns, const std::vector<std::string>& removals,
                                const std::string& timeColumn = "WRITTEN") {
    const std::string time = "\"" + timeColumn + "\"";
    connection.execute("UPDATE \"" + table + "\" SET " + time + " = ? WHERE " + time + " IS NULL", {nowMillis});
    std::vector<OpenRecord> records;
    connection.query("SELECT " + columns + ", " + time + " FROM \"" + table + "\"", {},
                     [&](SQLite::Statement& row) { records.push_back(record(row)); });
    std::int32_t collected = 0;
    for (const auto& open : records) {
        const auto gone = blob::RunWriters::gone(database, open.writer);
        if (gone ? !*gone : !(open.written && *open.written <= writtenBefore)) continue;
        for (const auto& removal : removals) connection.execute(removal, open.key);
        ++collected;
    }
    return collected;
}

}  // namespace

common::db::Action<std::int32_t> MaintenanceApi::collectLoosePieces(std::chrono::milliseconds uploadExpiry,
                                                                    std::int64_t nowMillis) const {
    CatalogDatabase* database = &database_;
    return [database, nowMillis, before = nowMillis - uploadExpiry.count()](Connection& connection) {
        return collectGoneWriters(
            connection, *database, "BLOB_PIECE_OPEN_RUN", nowMillis, before,
            [](SQLite::Statement& row) {
                const std::string run = row.getColumn(0).getString();
                return OpenRecord{blob::RunWriters::writerOf(run), optionalInteger(row.getColumn(1)), {run}};
            },
            "\"RUN\"",
            {"DELETE FROM \"BLOB_PIECE\" WHERE \"RUN\" = ?", "DELETE FROM \"BLOB_PIECE_OPEN_RUN\" WHERE \"RUN\" = ?"});
    };
}

common::db::Action<std::int32_t> MaintenanceApi::collectLooseParts(std::chrono::milliseconds uploadExpiry,
                                                                   std::int64_t nowMillis) const {
    CatalogDatabase* database = &database_;
    return [database, nowMillis, before = nowMillis - uploadExpiry.count()](Connection& connection) {
        // Only the parts of a blob that is not complete: a complete one belongs to its object.
        return collectGoneWriters(
            connection, *database, "DURABLE_VOLUME_OPEN_UPLOAD", nowMillis, before,
            [](SQLite::Statement& row) {
                const auto writer = row.getColumn(0);
                return OpenRecord{writer.isNull() ? std::nullopt : std::optional(writer.getString()),
                                  optionalInteger(row.getColumn(3)),
                                  {row.getColumn(1).getString(), row.getColumn(2).getString()}};
            },
            "\"WRITER\", \"LAYER\", \"ID\"",
            {"DELETE FROM \"DURABLE_VOLUME_PART\" WHERE \"LAYER\" = ?1 AND \"ID\" = ?2 AND NOT EXISTS (SELECT 1 FROM "
             "\"DURABLE_VOLUME_PART\" WHERE \"LAYER\" = ?1 AND \"ID\" = ?2 AND \"PART_NUMBER\" = 0)",
             "DELETE FROM \"DURABLE_VOLUME_OPEN_UPLOAD\" WHERE \"LAYER\" = ? AND \"ID\" = ?"});
    };
}

common::db::Action<std::int32_t> MaintenanceApi::collectGoneReaders(std::chrono::milliseconds uploadExpiry,
                                                                    std::int64_t nowMillis) const {
    CatalogDatabase* database = &database_;
    return [database, nowMillis, before = nowMillis - uploadExpiry.count()](Connection& connection) {
        // A reader's record goes with the reader's process; what was kept for it goes with the record (a trigger).
        std::int32_t collected = 0;
        for (const auto* tables : {&module::pieceReaderTables(), &module::partReaderTables()}) {
            const auto keyColumns = tables->key.size();
            collected += collectGoneWriters(
                connection, *database, tables->readers.name, nowMillis, before,
                [keyColumns](SQLite::Statement& row) {
                    OpenRecord record;
                    for (std::size_t i = 0; i <= keyColumns; ++i) {
                        record.key.emplace_back(row.getColumn(static_cast<int>(i)).getString());
                    }
                    record.writer = blob::RunWriters::writerOf(std::get<std::string>(record.key.back()));
                    record.written = optionalInteger(row.getColumn(static_cast<int>(keyColumns) + 1));
                    return record;
                },
                tables->keyColumns + ", \"READER\"", {tables->forget}, "STARTED");
        }
        return collected;
    };
}

std::int32_t MaintenanceApi::collectUnnamedBlobs(std::chrono::milliseconds retention,
                                                 std::chrono::milliseconds uploadExpiry) {
    // A catalog that nothing cut off records nothing: its start reads empty tables and writes nothing.
    bool recorded = false;
    bool unnamedParts = false;
    bool retired = false;
    database_.run<void>([&](Connection& connection) {
        connection.query(startRecords, {}, [&](SQLite::Statement& row) {
            recorded = row.getColumn(0).getInt() != 0;
            unnamedParts = row.getColumn(1).getInt() != 0;
            retired = row.getColumn(2).getInt() != 0;
        });
    });
    std::int32_t total = 0;
    if (recorded) {
        const auto now =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        auto blobs = collectUnnamedBlobs(retention, now);
        auto pieces = collectLoosePieces(uploadExpiry, now);
        auto parts = collectLooseParts(uploadExpiry, now);
        auto readers = collectGoneReaders(uploadExpiry, now);
        total = database_.write<std::int32_t>([&](Connection& connection) {
            return blobs(connection) + pieces(connection) + parts(connection) + readers(connection);
        });
        // Then what was retired for readers that are gone, on the catalog's collecting thread: the start does not
        // wait for it.
        database_.retired().collectAfterStart();
    }
    // After that write: the parts of a gone reader's blob go with its record. Beside retired rows, whose collection
    // takes the records of their blobs with them (those of a deleted layer's objects, say), the record is looked at on
    // the collecting thread once it has collected what it may, so that the start does not pass over the records of
    // the retired blobs.
    if (unnamedParts) {
        if (retired) {
            database_.retired().afterCollecting(
                [database = &database_] { MaintenanceApi(*database).collectUnnamedParts(); });
        } else {
            total += collectUnnamedParts();
        }
    }
    return total;
}

namespace {

using Blob = std::pair<std::string, std::string>;

// A row of the record of unnamed parts, by its rowid and its blob: a rowid may be taken again once its row went.
struct UnnamedRow {
    std::int64_t rowid;
    Blob blob;
};

// What a start finds in the record of unnamed parts: the complete blobs that nothing holds and no object names, each
// with its rows, and the rows to forget (of blobs that are not complete any more, or that an object names).
struct UnnamedParts {
    std::map<Blob, std::vector<std::int64_t>> orphans;
    std::vector<UnnamedRow> forget;
};

const std::string forgetUnnamedRow =
    "DELETE FROM \"DURABLE_VOLUME_PART_UNNAMED\" WHERE rowid = ? AND \"LAYER\" = ? AND \"ID\" = ?";
// Whether the blob of the record's row `u` is complete.
const std::string completeUnnamed =
    "EXISTS (SELECT 1 FROM \"DURABLE_VOLUME_PART\" x WHERE x.\"LAYER\" = u.\"LAYER\" AND x.\"ID\" = u.\"ID\" AND "
    "x.\"PART_NUMBER\" = 0)";

// Runs `work` beside the temporary table `name` of `columns`, made empty for it and dropped after it.
void withTemporaryTable(Connection& connection, const std::string& name, const std::string& columns,
                        const std::function<void()>& work) {
    const std::string table = "temp.\"" + name + "\"";
    connection.execute("CREATE TEMP TABLE IF NOT EXISTS \"" + name + "\" (" + columns + ")");
    try {
        connection.execute("DELETE FROM " + table);
        work();
    } catch (...) {
        connection.execute("DROP TABLE IF EXISTS " + table);
        throw;
    }
    connection.execute("DROP TABLE " + table);
}

UnnamedParts findUnnamedParts(Connection& connection) {
    UnnamedParts found;
    const std::string same = " WHERE x.\"LAYER\" = u.\"LAYER\" AND x.\"ID\" = u.\"ID\"";
    connection.query("SELECT u.rowid, u.\"LAYER\", u.\"ID\", " + completeUnnamed +
                         ", EXISTS (SELECT 1 FROM \"DURABLE_VOLUME_PART_KEPT\" x" + same +
                         ") OR EXISTS (SELECT 1 FROM \"DURABLE_VOLUME_OPEN_UPLOAD\" x" + same +
                         ") OR EXISTS (SELECT 1 FROM \"DURABLE_VOLUME_PART_READER\" x" + same +
                         ") FROM \"DURABLE_VOLUME_PART_UNNAMED\" u",
                     {}, [&](SQLite::Statement& row) {
                         UnnamedRow unnamed{row.getColumn(0).getInt64(),
                                            {row.getColumn(1).getString(), row.getColumn(2).getString()}};
                         if (row.getColumn(3).getInt() == 0) {
                             found.forget.push_back(std::move(unnamed));
                         } else if (row.getColumn(4).getInt() == 0) {
                             found.orphans[unnamed.blob].push_back(unnamed.rowid);
                         }
                         // A held blob stays recorded: it is looked at again at the next start.
                     });
    if (found.orphans.empty()) return found;
    // The objects have no index of their blobs: the candidates go into a temporary table, which one pass over the
    // objects' rows looks up (their key's index is no shorter a way to them, and the candidates never come first).
    const std::string candidates = "temp.\"QEV_UNNAMED_PART_CANDIDATES\"";
    withTemporaryTable(
        connection, "QEV_UNNAMED_PART_CANDIDATES",
        "\"LAYER\" TEXT NOT NULL, \"ID\" TEXT NOT NULL, PRIMARY KEY (\"LAYER\", \"ID\")", [&] {
            for (const auto& [blob, rows] : found.orphans) {
                connection.execute("INSERT INTO " + candidates + " (\"LAYER\", \"ID\") VALUES (?, ?)",
                                   {blob.first, blob.second});
            }
            connection.query(
                "SELECT DISTINCT o.\"LAYER\", o.\"BLOB_ID\" FROM main.\"METADATA_OBJECT\" o NOT INDEXED CROSS JOIN " +
                    candidates + " c ON c.\"LAYER\" = o.\"LAYER\" AND c.\"ID\" = o.\"BLOB_ID\"",
                {}, [&](SQLite::Statement& row) {
                    const auto named = found.orphans.find({row.getColumn(0).getString(), row.getColumn(1).getString()});
                    if (named == found.orphans.end()) return;
                    for (const auto rowid : named->second) found.forget.push_back({rowid, named->first});
                    found.orphans.erase(named);
                });
        });
    return found;
}

// Forgets the records of the blobs that are not complete any more in one transaction: the record is cleared as the
// engine clears a whole table (its pages go to the free list unwritten), and the rows of complete blobs are written
// back in key order, so that the rows of the table and of its index of random ids are each written once.
void forgetGoneBlobs(Connection& connection) {
    withTemporaryTable(connection, "QEV_UNNAMED_PART_KEPT", "\"LAYER\" TEXT NOT NULL, \"ID\" TEXT NOT NULL", [&] {
        connection.execute(
            "INSERT INTO temp.\"QEV_UNNAMED_PART_KEPT\" SELECT u.\"LAYER\", u.\"ID\" FROM "
            "main.\"DURABLE_VOLUME_PART_UNNAMED\" u WHERE " +
            completeUnnamed);
        connection.execute("DELETE FROM main.\"DURABLE_VOLUME_PART_UNNAMED\"");
        connection.execute(
            "INSERT INTO main.\"DURABLE_VOLUME_PART_UNNAMED\" (\"LAYER\", \"ID\") SELECT \"LAYER\", "
            "\"ID\" FROM temp.\"QEV_UNNAMED_PART_KEPT\" ORDER BY \"LAYER\", \"ID\"");
    });
}

}  // namespace

std::int32_t MaintenanceApi::collectUnnamedParts() {
    // The records of blobs that are gone (an earlier build's replaces between two starts leave one for each) go at
    // once. The rows kept are written anew, each for a fraction of what it costs later anyway: a blob that nothing
    // holds goes at this start with its record, and the record of one that an object names is forgotten.
    if (database_.run<bool>([](Connection& connection) {
            return exists(
                connection,
                "SELECT EXISTS (SELECT 1 FROM \"DURABLE_VOLUME_PART_UNNAMED\" u WHERE NOT " + completeUnnamed + ")",
                {});
        })) {
        // A crash undoes it, and the next start does it again.
        const common::db::UnsyncedWrites unsynced;
        database_.write<void>(common::db::transactionally<void>(forgetGoneBlobs));
    }
    auto found = database_.run<UnnamedParts>(common::db::transactionally<UnnamedParts>(findUnnamedParts));
    // Deletions that a crash undoes are still recorded: the next start does them again.
    const common::db::UnsyncedWrites unsynced;
    for (std::size_t at = 0; at < found.forget.size(); at += batchSize) {
        database_.write<void>(common::db::transactionally<void>([&](Connection& connection) {
            const auto end = std::min(found.forget.size(), at + batchSize);
            for (auto i = at; i < end; ++i) {
                const auto& [rowid, blob] = found.forget[i];
                connection.execute(forgetUnnamedRow, {rowid, blob.first, blob.second});
            }
        }));
    }
    // Each blob's key, taken as for any deletion of parts: a reader of this process or another holds it from before
    // it reads until its end. Keys taken stay taken until every deletion has committed.
    auto& locks = database_.retired().locks();
    struct Taken {
        blob::ReaderLocks& locks;
        std::vector<blob::ReaderLocks::Key> keys;
        ~Taken() {
            for (const auto& key : keys) locks.release(key);
        }
    } taken{locks, {}};
    std::set<std::uint64_t> held;
    std::vector<std::pair<Blob, std::vector<std::int64_t>>> orphans;
    for (auto& [blob, rows] : found.orphans) {
        const auto key = locks.ofParts(blob.first, blob.second);
        if (held.count(key.byte) == 0) {
            if (!locks.tryDelete(key)) continue;
            held.insert(key.byte);
            taken.keys.push_back(key);
        }
        orphans.emplace_back(blob, std::move(rows));
    }
    // A few rows a transaction, the highest part first: a blob stays complete until its last row, part 0, goes, and
    // its record goes with that row.
    std::int32_t deleted = 0;
    for (std::size_t next = 0; next < orphans.size();) {
        std::int32_t gone = 0;
        std::tie(next, gone) = database_.write<std::pair<std::size_t, std::int32_t>>(
            common::db::transactionally<std::pair<std::size_t, std::int32_t>>([&](Connection& connection) {
                std::int64_t rows = partRows;
                std::int64_t bytes = 0;
                std::int32_t whole = 0;
                std::size_t at = next;
                for (; at < orphans.size() && rows > 0; ++at) {
                    const auto& [blob, records] = orphans[at];
                    const auto& [layer, id] = blob;
                    std::vector<std::pair<std::int64_t, std::int64_t>> left;
                    connection.query(
                        "SELECT rowid, length(\"PART_DATA\") FROM \"DURABLE_VOLUME_PART\" WHERE \"LAYER\" = ? AND "
                        "\"ID\" = ? ORDER BY \"PART_NUMBER\" DESC LIMIT ?",
                        {layer, id, rows}, [&](SQLite::Statement& row) {
                            left.emplace_back(row.getColumn(0).getInt64(), row.getColumn(1).getInt64());
                        });
                    bool kept = false;
                    for (const auto& [rowid, length] : left) {
                        if (rows < partRows && bytes + length > partBytes) return std::make_pair(at, whole);
                        // Kept in place when a reader that an earlier build records began meanwhile (a trigger):
                        // the rows go with its record.
                        if (connection.execute("DELETE FROM \"DURABLE_VOLUME_PART\" WHERE rowid = ?", {rowid}) == 0) {
                            kept = true;
                            break;
                        }
                        bytes += length;
                        --rows;
                    }
                    if (kept) continue;
                    bool more = false;
                    connection.query("SELECT 1 FROM \"DURABLE_VOLUME_PART\" WHERE \"LAYER\" = ? AND \"ID\" = ? LIMIT 1",
                                     {layer, id}, [&](SQLite::Statement&) { more = true; });
                    if (more) return std::make_pair(at, whole);
                    for (const auto rowid : records) connection.execute(forgetUnnamedRow, {rowid, layer, id});
                    if (!left.empty()) ++whole;
                }
                return std::make_pair(at, whole);
            }));
        deleted += gone;
    }
    return deleted;
}

std::int32_t MaintenanceApi::garbageCollect() {
    const auto& dialect = database_.profile();
    using common::db::IndexExtensions;
    const std::string first = base::crypto::randomUuid();
    const std::string second = base::crypto::randomUuid();
    Action<std::int32_t> action = [&dialect, first, second](Connection& connection) {
        // The index definitions are read on the collection's own connection, so the read never waits for the
        // collection's transaction.
        auto known = indexTables(connection);
        Action<std::int32_t> work = [&](Connection& c) {
            std::vector<std::pair<std::string, std::string>> layers;
            c.query("SELECT \"ID\", \"LAYER_TYPE\" FROM \"CONFIG_LAYERS\"", {}, [&](SQLite::Statement& row) {
                layers.emplace_back(row.getColumn(0).getString(), row.getColumn(1).getString());
            });
            std::int32_t total = 0;
            for (const auto& [layer, type] : layers) {
                if (type == "versioned") {
                    total += collect(c, layer, unreferencedIn("METADATA_PARTITION"));
                } else if (type == "stream") {
                    total += collect(c, layer, unreferencedIn("STREAM_PARTITION"));
                } else if (type == "index") {
                    auto it = known.find(layer);
                    if (it == known.end()) {
                        known = indexTables(c);
                        it = known.emplace(layer, std::nullopt).first;
                    }
                    if (!it->second) throw common::NoSuchElementException("next on empty iterator");
                    const std::string sql = "SELECT b.\"HANDLE\" FROM " + durableBlobs + " b LEFT JOIN " +
                                            dialect.quoteIdentifier(*it->second) +
                                            " r ON r.\"ID\" = b.\"HANDLE\" WHERE b.\"LAYER\" = ? AND r.\"ID\" IS NULL";
                    total += collect(c, layer, sql);
                }
            }
            return total;
        };
        auto inner = IndexExtensions::withIndexStatements<std::int32_t>(
            IndexExtensions::createIndexStatement(dialect, second, "STREAM_PARTITION", {"HANDLE"}),
            IndexExtensions::dropIndexStatement(dialect, second), work);
        auto outer = IndexExtensions::withIndexStatements<std::int32_t>(
            IndexExtensions::createIndexStatement(dialect, first, "METADATA_PARTITION", {"HANDLE"}),
            IndexExtensions::dropIndexStatement(dialect, first), inner);
        return outer(connection);
    };
    return database_.write<std::int32_t>(action);
}

}  // namespace ostrel::platform::data::local::dataservice::db::maintenance
