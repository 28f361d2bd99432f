#include "platform/data/local/dataservice/db/BlobIo.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <algorithm>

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
    const std::int64_t from = std::min(std::max<std::int64_t>(offset, 0), length);
    const std::int64_t take = size < 0 ? length - from : std::min(size, length - from);
    Bytes data(static_cast<std::size_t>(take));
    if (take > 0) blob.read(data.data(), take, from);
    return data;
}

void insertBlob(Connection& connection, const std::string& insert, std::vector<common::db::Value> params,
                const std::string& table, const char* column, const Bytes& content) {
    params.emplace_back(static_cast<std::int64_t>(content.size()));
    connection.execute(insert, params);
    if (content.empty()) return;
    OpenBlob(connection, table, column, connection.raw().getLastInsertRowid(), true)
        .write(content.data(), static_cast<std::int64_t>(content.size()), 0);
}

}  // namespace ostrel::platform::data::local::dataservice::db
