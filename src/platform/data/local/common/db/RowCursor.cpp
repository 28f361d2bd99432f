/*
 * Runs one query as a cursor over a borrowed connection. The constructor enters the database,
 * takes a connection and prepares the statement, which `step` then advances. The end of the rows,
 * a failed step, `end`, `close` and the destructor lead to `release`, which hands the connection
 * back and leaves the database once, because it empties `open_` first.
 */
#include "platform/data/local/common/db/RowCursor.h"

#include <stdexcept>
#include <utility>

namespace ostrel::platform::data::local::common::db {

struct StatementCursor::Open {
    std::shared_ptr<DatabaseHandle> db;
    std::unique_ptr<Connection> connection;
    // Points into `connection`, so it is valid only while that connection is held.
    SQLite::Statement* statement = nullptr;
};

StatementCursor::StatementCursor(std::shared_ptr<DatabaseHandle> db, const std::string& sql,
                                 const std::vector<Value>& params) {
    if (!db->enter()) {
        throw engine::closedDatabase(db->settings());
    }
    open_ = std::make_unique<Open>(Open{std::move(db), nullptr});
    try {
        open_->connection = open_->db->acquire(open_->db->settings().busyTimeout);
        open_->statement = &open_->connection->prepare(sql, params);
    } catch (...) {
        // The destructor does not run when a constructor throws, so what was entered and acquired
        // is given back here.
        release(State::Ended, std::current_exception());
        throw;
    }
}

StatementCursor::~StatementCursor() {
    release(State::Closed);
}

StatementCursor::StatementCursor(StatementCursor&& other) noexcept
    : open_(std::move(other.open_)), state_(std::exchange(other.state_, State::Ended)) {}

StatementCursor& StatementCursor::operator=(StatementCursor&& other) noexcept {
    if (this != &other) {
        release(State::Closed);
        open_ = std::move(other.open_);
        // The moved-from cursor has no `open_`; as Ended it answers `step` with null before the
        // pointer is used.
        state_ = std::exchange(other.state_, State::Ended);
    }
    return *this;
}

SQLite::Statement* StatementCursor::step() {
    if (state_ == State::Closed) throw std::invalid_argument("requirement failed: next called on closed cursor");
    if (state_ == State::Ended) return nullptr;
    try {
        if (open_->statement->executeStep()) return open_->statement;
    } catch (...) {
        release(State::Ended, std::current_exception());
        throw;
    }
    release(State::Ended);
    return nullptr;
}

void StatementCursor::end() {
    // A closed cursor stays closed, so a later `step` still throws instead of giving null.
    if (state_ == State::Open) release(State::Ended);
}

void StatementCursor::close() {
    release(State::Closed);
}

void StatementCursor::release(State next, const std::exception_ptr& failure) {
    state_ = next;
    if (!open_) return;
    // Keeps the database alive through `giveBack` and `leave`, after `open_` is gone.
    const auto db = std::move(open_->db);
    auto connection = std::move(open_->connection);
    open_.reset();
    // The statement belongs to the connection: it is reset as the connection goes back.
    db->giveBack(std::move(connection), failure);
    db->leave();
}

}  // namespace ostrel::platform::data::local::common::db
