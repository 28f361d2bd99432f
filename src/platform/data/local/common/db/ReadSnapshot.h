#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/data/local/common/db/Database.h"

namespace ostrel::platform::data::local::common::db {

// One read transaction on a kept connection of its own, from its first read until it is released: every read on it
// sees the snapshot of that first one, while writers go on beside it (the write-ahead log keeps for it the pages they
// replace). Counted as running work of the database, so that closing it waits for the release.
class ReadSnapshot {
public:
    // DatabaseClosedException for a closed database.
    explicit ReadSnapshot(std::shared_ptr<DatabaseHandle> db);
    ~ReadSnapshot() { release(); }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

    // The snapshot's connection; std::runtime_error once it was released.
    Connection& connection() {
        if (!db_) throw std::runtime_error("The read was ended by an earlier failure");
        return *connection_;
    }
    // `read` on the snapshot's connection; a failure gives the connection back and ends the snapshot.
    template <class Read>
    auto run(Read&& read) {
        auto& on = connection();
        try {
            return std::forward<Read>(read)(on);
        } catch (...) {
            release(std::current_exception());
            throw;
        }
    }
    // Gives the connection back (with the failure that ended the read, if any); nothing once released.
    void release(const std::exception_ptr& failure = nullptr);

private:
    std::shared_ptr<DatabaseHandle> db_;
    std::unique_ptr<Connection> connection_;
};

}  // namespace ostrel::platform::data::local::common::db
