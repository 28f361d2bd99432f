#include "platform/data/local/common/db/Database.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/data/local/common/db/Logging.h"

namespace ostrel::platform::data::local::common::db {

Value toValue(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    return *text;
}

Value toValue(const std::optional<std::int64_t>& number) {
    if (!number) return nullptr;
    return *number;
}

namespace {

void bindAll(SQLite::Statement& statement, const std::vector<Value>& params) {
    int index = 1;
    for (const auto& value : params) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::nullptr_t>) {
                    statement.bind(index);
                } else if constexpr (std::is_same_v<V, std::int64_t>) {
                    statement.bind(index, static_cast<int64_t>(v));
                } else if constexpr (std::is_same_v<V, double>) {
                    statement.bind(index, v);
                } else if constexpr (std::is_same_v<V, std::string>) {
                    statement.bind(index, v);
                } else {
                    statement.bind(index, static_cast<const void*>(v.data()), static_cast<int>(v.size()));
                }
            },
            value);
        ++index;
    }
}

}  // namespace

SQLite::Statement& Connection::prepare(const std::string& sql, const std::vector<Value>& params) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        it = statements_.emplace(sql, std::make_unique<SQLite::Statement>(*database_, sql)).first;
    } else {
        it->second->reset();
        it->second->clearBindings();
    }
    bindAll(*it->second, params);
    return *it->second;
}

int Connection::execute(const std::string& sql, const std::vector<Value>& params) {
    auto& statement = prepare(sql, params);
    while (statement.executeStep()) {
    }
    const int changes = sqlite3_changes(database_->getHandle());
    statement.reset();
    return changes;
}

void Connection::query(const std::string& sql, const std::vector<Value>& params,
                       const std::function<void(SQLite::Statement&)>& onRow) {
    auto& statement = prepare(sql, params);
    try {
        while (statement.executeStep()) onRow(statement);
    } catch (...) {
        statement.reset();
        throw;
    }
    statement.reset();
}

std::vector<std::string> Connection::tableNames() {
    std::vector<std::string> names;
    query(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY name",
        {}, [&](SQLite::Statement& row) { names.push_back(row.getColumn(0).getString()); });
    return names;
}

bool Connection::autocommit() {
    return sqlite3_get_autocommit(database_->getHandle()) != 0;
}

DatabaseHandle::DatabaseHandle(engine::ConnectionSettings settings) : settings_(std::move(settings)) {}

DatabaseHandle::~DatabaseHandle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return active_ == 0; });
}

std::unique_ptr<Connection> DatabaseHandle::openConnection(std::chrono::milliseconds busyTimeout, bool create) {
    int flags = SQLite::OPEN_READWRITE;
    if (create || settings_.memory) flags |= SQLite::OPEN_CREATE;
    if (settings_.uri) flags |= SQLite::OPEN_URI;
    const auto timeout = static_cast<int>(std::max<std::int64_t>(0, busyTimeout.count()));
    auto database = std::make_unique<SQLite::Database>(settings_.filename, flags, timeout);
    auto connection = std::make_unique<Connection>(std::move(database));
    if (settings_.walJournal) connection->execute("PRAGMA journal_mode=WAL");
    if (settings_.foreignKeys) connection->execute("PRAGMA foreign_keys=ON");
    return connection;
}

bool DatabaseHandle::enter() {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    ++active_;
    return true;
}

void DatabaseHandle::leave() {
    std::lock_guard lock(mutex_);
    if (--active_ == 0) idle_.notify_all();
}

void DatabaseHandle::withConnection(const std::function<void(Connection&)>& work,
                                    std::chrono::milliseconds busyTimeout) {
    if (!enter()) throw engine::DatabaseClosedException("Catalog database is closed: " + settings_.description);
    struct Leave {
        DatabaseHandle* handle;
        ~Leave() { handle->leave(); }
    } leave{this};
    bool create;
    {
        std::lock_guard lock(mutex_);
        create = !schemaReady_;
        if (settings_.memory && !kept_) kept_ = openConnection(busyTimeout, true);
    }
    auto connection = openConnection(busyTimeout, create);
    work(*connection);
}

void DatabaseHandle::markSchemaReady() {
    std::lock_guard lock(mutex_);
    schemaReady_ = true;
}

bool DatabaseHandle::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

void DatabaseHandle::close() {
    std::unique_ptr<Connection> kept;
    {
        std::unique_lock lock(mutex_);
        if (closed_) return;
        closed_ = true;
        // Bounded, so that a consumer that keeps a stream open cannot hold up its caller for ever.
        if (!idle_.wait_for(lock, settings_.closeWait, [&] { return active_ == 0; })) {
            namedLogger("com.ostrel.platform.data.local.common.db.Database")
                ->warn("Closing {} while {} actions still run", settings_.description, active_);
        }
        kept = std::move(kept_);
    }
    kept.reset();
    if (settings_.memory || !schemaReady_) return;
    try {
        auto connection = openConnection(settings_.busyTimeout, false);
        connection->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const std::exception& e) {
        namedLogger("com.ostrel.platform.data.local.common.db.Database")
            ->debug("Could not checkpoint {}: {}", settings_.filename, e.what());
    }
}

}  // namespace ostrel::platform::data::local::common::db
