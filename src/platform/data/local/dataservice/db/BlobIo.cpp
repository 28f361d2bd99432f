/*
 * Moves blob values between SQLite and memory through incremental blob handles, each open on one
 * row and closed with its scope. readBlob cuts the requested range to the value and reads it in
 * one call. insertBlob inserts the row first, then fills its value from a buffer or, through
 * readBlob, from stored pieces in order.
 */
#include "platform/data/local/dataservice/db/BlobIo.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace ostrel::platform::data::local::dataservice::db {

using common::db::Bytes;
using common::db::Connection;

namespace {

// An open blob handle, closed with its scope.
class OpenBlob {
public:
    OpenBlob(Connection& connection, const std::string& table, const char* column, std::int64_t rowid, bool write)
        : db_(connection.raw().getHandle()) {
        if (int rc = sqlite3_blob_open(db_, "main", table.c_str(), column, rowid, write ? 1 : 0, &blob_);
            rc != SQLITE_OK) {
            // The destructor does not run when a constructor throws, so the handle is closed here;
            // closing a null one does nothing.
            sqlite3_blob_close(blob_);
            throw SQLite::Exception(db_, rc);
        }
    }
    ~OpenBlob() { sqlite3_blob_close(blob_); }
    OpenBlob(const OpenBlob&) = delete;
    OpenBlob& operator=(const OpenBlob&) = delete;

    std::int64_t bytes() const { return sqlite3_blob_bytes(blob_); }

    void read(void* into, std::int64_t size, std::int64_t offset) {
        check(sqlite3_blob_read(blob_, into, static_cast<int>(size), static_cast<int>(offset)));
    }

    void write(const void* from, std::int64_t size, std::int64_t offset) {
        check(sqlite3_blob_write(blob_, from, static_cast<int>(size), static_cast<int>(offset)));
    }

private:
    void check(int rc) const {
        if (rc != SQLITE_OK) throw SQLite::Exception(db_, rc);
    }

    sqlite3* db_;
    sqlite3_blob* blob_ = nullptr;
};

}  // namespace

Bytes readBlob(Connection& connection, const std::string& table, const char* column, std::int64_t rowid,
               std::int64_t offset, std::int64_t size) {
    OpenBlob blob(connection, table, column, rowid, false);
    const std::int64_t length = blob.bytes();
    // A range beyond the value is cut, not refused: of 10 bytes, offset 4 and size 20 give 6, and
    // offset 12 gives none.
    const std::int64_t from = std::min(std::max<std::int64_t>(offset, 0), length);
    const std::int64_t take = size < 0 ? length - from : std::min(size, length - from);
    Bytes data(static_cast<std::size_t>(take));
    if (take > 0) blob.read(data.data(), take, from);
    return data;
}

void insertBlob(Connection& connection, const std::string& insert, std::vector<common::db::Value> params,
                const std::string& table, const char* column, const ValueBytes& content) {
    const auto size = static_cast<std::int64_t>(content.size());
    params.emplace_back(size);
    connection.execute(insert, params);
    if (size == 0) return;
    // The row id is taken before another insert on this connection can change it.
    OpenBlob value(connection, table, column, connection.raw().getLastInsertRowid(), true);
    if (content.bytes() != nullptr) {
        value.write(content.bytes()->data(), size, 0);
        return;
    }
    const auto& run = *content.run();
    std::int64_t at = 0;
    for (std::int64_t piece = 0; at < size; ++piece) {
        std::optional<Bytes> data;
        // The piece is read inside the row callback, while the SELECT still holds the snapshot its
        // row id came from.
        connection.query("SELECT rowid FROM \"BLOB_PIECE\" WHERE \"RUN\" = ? AND \"PIECE\" = ?", {run.id, piece},
                         [&](SQLite::Statement& row) {
                             data = readBlob(connection, "BLOB_PIECE", "DATA", row.getColumn(0).getInt64());
                         });
        // Pieces of 4, 4 and 2 bytes fill a value of 10 at offsets 0, 4 and 8. An empty piece
        // would not advance the offset and an oversized one would pass the end, so both fail; the
        // row inserted above is then left to the caller's rollback.
        if (!data || data->empty() || static_cast<std::int64_t>(data->size()) > size - at) {
            throw std::runtime_error("The pieces of a stored body are not all there");
        }
        value.write(data->data(), static_cast<std::int64_t>(data->size()), at);
        at += static_cast<std::int64_t>(data->size());
    }
    connection.execute("DELETE FROM \"BLOB_PIECE\" WHERE \"RUN\" = ?", {run.id});
}

}  // namespace ostrel::platform::data::local::dataservice::db
