#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/local/common/db/engine/Engine.h"
#include "platform/data/local/common/db/engine/EngineConfig.h"

namespace spdlog {
class logger;
}

namespace ostrel::platform::data::local::common::db::engine {

// A database failure (the local server answers it as a plain failure); the engine's error is the nested cause.
class DatabaseException : public std::runtime_error {
public:
    DatabaseException(const std::string& message, int extendedCode)
        : std::runtime_error(message), code_(extendedCode) {}
    // The extended result code of the engine's error, 0 when there is none.
    int extendedCode() const { return code_; }
    // The code of a journal or log that could not be made: the folder of the file takes no new files from this
    // process (SQLITE_READONLY_DIRECTORY).
    static constexpr int ReadOnlyFolder = 1544;

private:
    int code_;
};

// A primary-key clash (the local server answers it as a conflict, 409).
class UniqueKeyViolationException : public DatabaseException {
public:
    using DatabaseException::DatabaseException;
};

// The database stayed busy or locked until the action's deadline (conflict kind: the request may be repeated).
class DatabaseLockTimeoutException : public DatabaseException {
public:
    using DatabaseException::DatabaseException;
};

// A file of a catalog database could not be opened because the process or the system had no file descriptor left
// (the local server answers 503: the request may be repeated once files are free again).
class TooManyOpenFilesException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An action on a catalog database that was closed (removed from its mount).
class DatabaseClosedException : public std::runtime_error {
public:
    explicit DatabaseClosedException(const std::string& message, std::string catalog = {})
        : std::runtime_error(message), catalog_(std::move(catalog)) {}
    // The id of the catalog, when a mount made its database; empty otherwise.
    const std::string& catalog() const { return catalog_; }

private:
    std::string catalog_;
};

// True for the failures that the local server answers as a conflict.
bool isConflict(const std::exception& failure);

// Timing of the runner; tests inject their own clock and sleeper.
struct DatabaseSettings {
    // Longest wait inside the engine for a lock held by another connection, per attempt.
    std::chrono::milliseconds busyTimeout{3000};
    // Pause after a busy or locked attempt.
    std::chrono::milliseconds retryPause{5};
    // Overall time an action may spend in attempts that meet a busy or locked database; its first wait for a file
    // descriptor does not count.
    std::chrono::milliseconds lockDeadline{30000};
    // The id of the catalog, when a mount makes the database.
    std::string catalog;
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> sleep;

    std::chrono::steady_clock::time_point currentTime() const;
    void pause(std::chrono::milliseconds duration) const;
};

// What a connection of the database access layer opens and how.
struct ConnectionSettings {
    std::string filename;  // a file path with "/" separators, or a URI filename
    bool uri = false;
    bool memory = false;
    bool walJournal = false;
    bool foreignKeys = true;
    std::chrono::milliseconds busyTimeout{3000};
    // Longest wait of `close` for running actions to end.
    std::chrono::milliseconds closeWait{30000};
    std::string poolName;
    std::string description;  // text form of the engine configuration
    std::string catalog;      // the id of the catalog, when a mount made the database
};

// How messages name the catalog of a database: its id, else its engine configuration.
inline const std::string& catalogName(const ConnectionSettings& settings) {
    return settings.catalog.empty() ? settings.description : settings.catalog;
}

// The failure of an action on the closed database of these settings.
inline DatabaseClosedException closedDatabase(const ConnectionSettings& settings) {
    return DatabaseClosedException("Catalog database is closed: " + settings.description, settings.catalog);
}

// The SQL dialect through which statements are built.
struct SqlDialect {
    std::string name;
    // The identifier in double quotes, every '"' doubled.
    std::string quoteIdentifier(const std::string& identifier) const;
};

class ProfileConfig {
public:
    explicit ProfileConfig(EngineConfig engineConfig, DatabaseSettings settings)
        : engineConfig_(std::move(engineConfig)), settings_(std::move(settings)) {}
    virtual ~ProfileConfig() = default;

    virtual ConnectionSettings config() const = 0;
    virtual const EngineConfig& engineConfig() const { return engineConfig_; }
    // The failure to raise in place of a failure that is not tried again; nothing where the mapping is undefined.
    virtual std::optional<std::exception_ptr> exceptions(const std::exception_ptr&) const { return std::nullopt; }
    // Whether a failed attempt is tried again.
    virtual bool onError(int, const std::exception_ptr&) const { return false; }
    virtual const SqlDialect& profile() const = 0;

    const DatabaseSettings& settings() const { return settings_; }

    // The profile of an engine; "Unsupported engine <engine>" for engines without one.
    static std::shared_ptr<const ProfileConfig> apply(Engine engine, EngineConfig engineConfig,
                                                      DatabaseSettings settings = {});
    // The extensions of the engine's files, the database file's own first.
    static const std::vector<std::string>& fileExtensions(Engine engine);

private:
    EngineConfig engineConfig_;
    DatabaseSettings settings_;
};

class SQLiteProfileConfig : public ProfileConfig {
public:
    explicit SQLiteProfileConfig(EngineConfig engineConfig, DatabaseSettings settings = {});

    ConnectionSettings config() const override;
    std::optional<std::exception_ptr> exceptions(const std::exception_ptr& failure) const override;
    bool onError(int attempt, const std::exception_ptr& failure) const override;
    const SqlDialect& profile() const override { return dialect_; }

    // The pool base of a file path: the file name up to its first ".".
    static std::string pathFile(const std::string& path);

    static constexpr const char* loggerName = "com.ostrel.platform.data.local.common.db.engine.SQLiteProfileConfig";

private:
    SqlDialect dialect_{"sqlite"};
};

// The code name and description of a retriable SQLite extended result code, nothing for other codes.
struct RetriableCode {
    const char* name;
    const char* description;
};
std::optional<RetriableCode> retriableCode(int extendedCode);

}  // namespace ostrel::platform::data::local::common::db::engine
