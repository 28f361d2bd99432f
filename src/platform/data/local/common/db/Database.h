#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/data/local/common/db/engine/ProfileConfig.h"

namespace ostrel::platform::data::local::common::db {

using Bytes = std::vector<std::byte>;
// A value bound to a statement parameter.
using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string, Bytes>;

Value toValue(const std::optional<std::string>& text);
Value toValue(const std::optional<std::int64_t>& number);

// One open connection; every statement text is prepared once per connection and reused.
class Connection {
public:
    explicit Connection(std::unique_ptr<SQLite::Database> database) : database_(std::move(database)) {}

    SQLite::Database& raw() { return *database_; }

    // The cached statement of that text, reset and with its parameters bound.
    SQLite::Statement& prepare(const std::string& sql, const std::vector<Value>& params = {});
    // Runs a statement that returns no rows; the number of rows changed.
    int execute(const std::string& sql, const std::vector<Value>& params = {});
    // Runs a query and calls `onRow` for each row.
    void query(const std::string& sql, const std::vector<Value>& params,
               const std::function<void(SQLite::Statement&)>& onRow);
    // The names of the tables of the database (SQLite's own tables left out), ascending.
    std::vector<std::string> tableNames();

    // True when no transaction is open on the connection.
    bool autocommit();

    int transactionDepth = 0;

private:
    std::unique_ptr<SQLite::Database> database_;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
};

// A unit of statements against one catalog database, run on one connection.
template <class T>
using Action = std::function<T(Connection&)>;

// The action inside one transaction; an enclosing transaction is joined, not nested.
template <class T>
Action<T> transactionally(Action<T> action) {
    return [action = std::move(action)](Connection& connection) -> T {
        if (connection.transactionDepth > 0) return action(connection);
        connection.execute("BEGIN");
        connection.transactionDepth = 1;
        try {
            if constexpr (std::is_void_v<T>) {
                action(connection);
                connection.execute("COMMIT");
                connection.transactionDepth = 0;
            } else {
                T result = action(connection);
                connection.execute("COMMIT");
                connection.transactionDepth = 0;
                return result;
            }
        } catch (...) {
            connection.transactionDepth = 0;
            try {
                if (!connection.autocommit()) connection.execute("ROLLBACK");
            } catch (...) {
            }
            throw;
        }
    };
}

// The database handle of one catalog: opens a connection per action (no pool); an in-memory database also keeps
// one connection open from its first action until it is closed.
class DatabaseHandle {
public:
    explicit DatabaseHandle(engine::ConnectionSettings settings);
    ~DatabaseHandle();

    const engine::ConnectionSettings& settings() const { return settings_; }

    // Runs `work` on a new connection; `busyTimeout` bounds the engine's lock wait of this connection.
    void withConnection(const std::function<void(Connection&)>& work, std::chrono::milliseconds busyTimeout);

    // From now on connections open the existing file only, never creating it again.
    void markSchemaReady();
    // Refuses new actions, waits for running ones to end (at most `closeWait`), then folds the write-ahead log
    // into the database file (file databases) or drops the kept connection (in-memory databases).
    void close();
    bool closed() const;

    // A new connection outside the action accounting (streamed reads count themselves).
    std::unique_ptr<Connection> openConnection(std::chrono::milliseconds busyTimeout, bool create);
    // Accounting of running work, so that `close` can wait for it.
    bool enter();
    void leave();

private:
    engine::ConnectionSettings settings_;
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    int active_ = 0;
    bool closed_ = false;
    bool schemaReady_ = false;
    std::unique_ptr<Connection> kept_;
};

}  // namespace ostrel::platform::data::local::common::db
