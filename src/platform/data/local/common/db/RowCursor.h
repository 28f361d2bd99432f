#pragma once

#include <SQLiteCpp/Statement.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime/Source.h"
#include "platform/data/local/common/db/Database.h"

namespace ostrel::platform::data::local::common::db {

// One query's rows, pulled one at a time on a kept connection that the cursor holds alone: each `step` advances the
// prepared statement once, so no row is read before it is asked for. The cursor keeps the database alive; its
// connection counts as running work of the database (its `close` waits for it) until the rows end, a step fails, or the
// cursor is closed or destroyed.
class StatementCursor {
public:
    // Opens the connection and prepares the statement with its parameters: DatabaseClosedException for a closed
    // database, the engine's failure for a statement it cannot prepare.
    StatementCursor(std::shared_ptr<DatabaseHandle> db, const std::string& sql, const std::vector<Value>& params);
    ~StatementCursor();
    StatementCursor(StatementCursor&& other) noexcept;
    StatementCursor& operator=(StatementCursor&& other) noexcept;

    // The statement on its next row; null at the end and from then on. A step that fails ends the rows.
    // std::invalid_argument once the cursor is closed.
    SQLite::Statement* step();
    // Ends the rows early and frees the connection; `step` gives null from then on.
    void end();
    // Frees the connection; `step` is refused from then on.
    void close();

private:
    enum class State { Open, Ended, Closed };
    struct Open;
    void release(State next, const std::exception_ptr& failure = nullptr);

    std::unique_ptr<Open> open_;
    State state_ = State::Open;
};

// The rows of a query as values of T, pulled one at a time (see StatementCursor).
template <class T>
class RowCursor {
public:
    using RowMapper = std::function<T(SQLite::Statement&)>;

    RowCursor(std::shared_ptr<DatabaseHandle> db, const std::string& sql, const std::vector<Value>& params,
              RowMapper mapper)
        : statement_(std::move(db), sql, params), mapper_(std::move(mapper)) {}

    // The next row mapped; nothing at the end and from then on. A failure of the engine or of the mapper ends the
    // rows. std::invalid_argument once the cursor is closed.
    std::optional<T> next() {
        auto* row = statement_.step();
        if (row == nullptr) return std::nullopt;
        try {
            return mapper_(*row);
        } catch (...) {
            statement_.end();
            throw;
        }
    }

    // Frees the connection before the rows end.
    void close() { statement_.close(); }

private:
    StatementCursor statement_;
    RowMapper mapper_;
};

// A cursor over byte rows (content stored in pieces) as a pull byte stream.
class CursorSource final : public base::runtime::Source {
public:
    explicit CursorSource(RowCursor<Bytes> cursor) : cursor_(std::move(cursor)) {}
    std::optional<base::runtime::Chunk> next() override { return cursor_.next(); }

private:
    RowCursor<Bytes> cursor_;
};

}  // namespace ostrel::platform::data::local::common::db
