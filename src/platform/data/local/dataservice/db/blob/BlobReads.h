#pragma once

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/data/local/common/db/Database.h"

namespace ostrel::platform::data::local::dataservice::db::blob {

// `size` bytes from `offset` of the value in `column` of row `rowid` of `table`, read from the engine's pages
// straight into the buffer returned (incremental blob I/O); all of the value from `offset` when `size` is negative.
// A column read would first gather the whole value into a buffer of the engine's own and then be copied again. Run
// it while a statement or a transaction holds the snapshot in which `rowid` was found.
inline common::db::Bytes readBlob(common::db::Connection& connection, const std::string& table, const char* column,
                                  std::int64_t rowid, std::int64_t offset = 0, std::int64_t size = -1) {
    sqlite3* db = connection.raw().getHandle();
    sqlite3_blob* blob = nullptr;
    if (int rc = sqlite3_blob_open(db, "main", table.c_str(), column, rowid, 0, &blob); rc != SQLITE_OK) {
        sqlite3_blob_close(blob);
        throw SQLite::Exception(db, rc);
    }
    struct Close {
        sqlite3_blob* blob;
        ~Close() { sqlite3_blob_close(blob); }
    } close{blob};
    const std::int64_t length = sqlite3_blob_bytes(blob);
    const std::int64_t from = std::min(std::max<std::int64_t>(offset, 0), length);
    const std::int64_t take = size < 0 ? length - from : std::min(size, length - from);
    common::db::Bytes data(static_cast<std::size_t>(take));
    if (take > 0) {
        if (int rc = sqlite3_blob_read(blob, data.data(), static_cast<int>(take), static_cast<int>(from));
            rc != SQLITE_OK) {
            throw SQLite::Exception(db, rc);
        }
    }
    return data;
}

}  // namespace ostrel::platform::data::local::dataservice::db::blob
