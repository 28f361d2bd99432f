#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"

namespace ostrel::platform::data::local::dataservice::db {

// Values of blob columns moved between the engine's pages and a buffer of the caller's (incremental blob I/O). A
// column read would first gather the whole value into a buffer of the engine's own, and a bound value would be
// copied into the statement and again into the row the engine builds: here the bytes are held once, by the caller.

// `size` bytes from `offset` of the value in `column` of row `rowid` of `table`, read straight into the buffer
// returned; all of the value from `offset` when `size` is negative. Run it while a statement or a transaction holds
// the snapshot in which `rowid` was found.
common::db::Bytes readBlob(common::db::Connection& connection, const std::string& table, const char* column,
                           std::int64_t rowid, std::int64_t offset = 0, std::int64_t size = -1);

// The bytes of a value to store: held by the caller, or stored already as a run of pieces that no blob names. Refers
// to either, which must outlive it.
class ValueBytes {
public:
    ValueBytes(const common::db::Bytes& bytes) : bytes_(&bytes) {}  // NOLINT(google-explicit-constructor)
    ValueBytes(const blob::PieceRun& run) : run_(&run) {}           // NOLINT(google-explicit-constructor)

    std::uint64_t size() const { return bytes_ != nullptr ? bytes_->size() : run_->size; }
    const common::db::Bytes* bytes() const { return bytes_; }
    const blob::PieceRun* run() const { return run_; }

private:
    const common::db::Bytes* bytes_ = nullptr;
    const blob::PieceRun* run_ = nullptr;
};

// Runs `insert` with `params` and then the length of `content`, which its last parameter gives to zeroblob() for
// `column` of `table`, then writes `content` over the zeros of the row inserted. The pieces of a run are copied one
// at a time and then deleted (a run whose pieces are not all there fails). Run it in a transaction, so that no one
// sees the zeros.
void insertBlob(common::db::Connection& connection, const std::string& insert, std::vector<common::db::Value> params,
                const std::string& table, const char* column, const ValueBytes& content);

}  // namespace ostrel::platform::data::local::dataservice::db
