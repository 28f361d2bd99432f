#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/local/common/db/Database.h"

namespace ostrel::platform::data::local::dataservice::db {

// Values of blob columns moved between the engine's pages and a buffer of the caller's (incremental blob I/O). A
// column read would first gather the whole value into a buffer of the engine's own, and a bound value would be
// copied into the statement and again into the row the engine builds: here the bytes are held once, by the caller.

// `size` bytes from `offset` of the value in `column` of row `rowid` of `table`, read straight into the buffer
// returned; all of the value from `offset` when `size` is negative. Run it while a statement or a transaction holds
// the snapshot in which `rowid` was found.
common::db::Bytes readBlob(common::db::Connection& connection, const std::string& table, const char* column,
                           std::int64_t rowid, std::int64_t offset = 0, std::int64_t size = -1);

// Runs `insert` with `params` and then the length of `content`, which its last parameter gives to zeroblob() for
// `column` of `table`, then writes `content` over the zeros of the row inserted. Run it in a transaction, so that no
// one sees the zeros.
void insertBlob(common::db::Connection& connection, const std::string& insert, std::vector<common::db::Value> params,
                const std::string& table, const char* column, const common::db::Bytes& content);

}  // namespace ostrel::platform::data::local::dataservice::db
