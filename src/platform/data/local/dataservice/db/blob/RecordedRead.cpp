#include "platform/data/local/dataservice/db/blob/RecordedRead.h"

#include <sqlite3.h>

#include "platform/data/local/common/db/Logging.h"
#include "platform/data/local/common/db/WriteScopes.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/blob/RunWriters.h"

namespace ostrel::platform::data::local::dataservice::db::blob {

using common::db::Connection;
using common::db::Value;

// The reader tables of the rows read, and whether the rows of a key are there.
struct RecordedRead::Table {
    const module::ReaderTables& tables;
    std::string present;
};

namespace {

const RecordedRead::Table& pieceReaders() {
    // A run's pieces are all there or none: they are written before it is named and deleted together.
    static const RecordedRead::Table table{module::pieceReaderTables(),
                                           "SELECT 1 FROM \"BLOB_PIECE\" WHERE \"RUN\" = ? AND \"PIECE\" = 0"};
    return table;
}

const RecordedRead::Table& partReaders() {
    // Part 0 marks a complete blob; its parts change no more.
    static const RecordedRead::Table table{
        module::partReaderTables(),
        "SELECT 1 FROM \"DURABLE_VOLUME_PART\" WHERE \"LAYER\" = ? AND \"ID\" = ? AND \"PART_NUMBER\" = 0"};
    return table;
}

}  // namespace

RecordedRead::RecordedRead(CatalogDatabase& database, const Table& table, std::vector<std::vector<Value>> keys)
    : database_(database.shared_from_this()), table_(table), keys_(std::move(keys)) {}

std::unique_ptr<RecordedRead> RecordedRead::ofRuns(CatalogDatabase& database, const std::vector<PieceRun>& runs) {
    std::vector<std::vector<Value>> keys;
    for (const auto& run : runs) {
        if (run.size > 0) keys.push_back({run.id});
    }
    return recorded(database, pieceReaders(), std::move(keys));
}

std::unique_ptr<RecordedRead> RecordedRead::ofParts(CatalogDatabase& database, const std::string& layer,
                                                    const std::string& id) {
    return recorded(database, partReaders(), {{layer, id}});
}

std::unique_ptr<RecordedRead> RecordedRead::recorded(CatalogDatabase& database, const Table& table,
                                                     std::vector<std::vector<Value>> keys) {
    std::unique_ptr<RecordedRead> read(new RecordedRead(database, table, std::move(keys)));
    if (!read->record()) return nullptr;
    return read;
}

bool RecordedRead::record() {
    if (!database_->db().enter()) {
        throw common::db::engine::DatabaseClosedException("Catalog database is closed: " +
                                                          database_->db().settings().description);
    }
    entered_ = true;
    if (keys_.empty()) return true;
    reader_ = RunWriters::newRun(*database_);
    const common::db::UnsyncedWrites unsynced;
    try {
        const bool present = database_->write(common::db::transactionally<bool>([&](Connection& connection) {
            for (const auto& key : keys_) {
                bool found = false;
                connection.query(table_.present, key, [&](SQLite::Statement&) { found = true; });
                if (!found) return false;
            }
            for (auto key : keys_) {
                key.emplace_back(reader_);
                connection.execute(table_.tables.record, key);
            }
            return true;
        }));
        if (!present) {
            end();
            return false;
        }
        recorded_ = true;
    } catch (const common::db::engine::DatabaseException& e) {
        // No record can be written to a full disk or a file that takes no writes: the read goes on without one, and
        // a write that deletes its rows meanwhile (none can while the disk is full) ends it with a failure, as a read
        // of rows that changed.
        const int code = e.extendedCode() & 0xff;
        if (code != SQLITE_FULL && code != SQLITE_READONLY) {
            end();
            throw;
        }
        common::db::namedLogger("com.ostrel.platform.data.local.dataservice.db.blob.RecordedRead")
            ->debug("Reading without a record of the reader: {}", e.what());
    }
    return true;
}

void RecordedRead::end() noexcept {
    if (recorded_) {
        recorded_ = false;
        try {
            const common::db::UnsyncedWrites unsynced;
            const common::db::DatabaseHandle::ForEnteredWork entered(database_->db());
            database_->write(common::db::transactionally<void>([&](Connection& connection) {
                for (auto key : keys_) {
                    key.emplace_back(reader_);
                    connection.execute(table_.tables.forget, key);
                }
            }));
        } catch (const std::exception& e) {
            common::db::namedLogger("com.ostrel.platform.data.local.dataservice.db.blob.RecordedRead")
                ->debug("The record of a read stays until a later start: {}", e.what());
        }
    }
    if (entered_) {
        entered_ = false;
        database_->db().leave();
    }
}

}  // namespace ostrel::platform::data::local::dataservice::db::blob
