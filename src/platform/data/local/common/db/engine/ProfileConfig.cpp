/*
 * Turns an engine configuration into connection settings and sorts the engine's failures into
 * those to try again and those to raise. `apply` picks the profile and `config` derives the
 * settings from the file or memory configuration. For a failed attempt, `onError` recognises busy
 * and locked codes and pauses before it answers true, while `exceptions` wraps other SQLite errors
 * in this layer's own types with the original nested inside.
 */
#include "platform/data/local/common/db/engine/ProfileConfig.h"

#include <SQLiteCpp/Exception.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <algorithm>
#include <thread>

#include "base/text/PercentEncoding.h"
#include "platform/data/local/common/db/GatheredWrites.h"
#include "platform/data/local/common/db/Logging.h"

namespace ostrel::platform::data::local::common::db::engine {

// Looks at the type of the exception itself, not at a nested cause; a plain DatabaseException is
// no conflict.
bool isConflict(const std::exception& failure) {
    return dynamic_cast<const UniqueKeyViolationException*>(&failure) != nullptr ||
           dynamic_cast<const DatabaseLockTimeoutException*>(&failure) != nullptr;
}

std::chrono::steady_clock::time_point DatabaseSettings::currentTime() const {
    return now ? now() : std::chrono::steady_clock::now();
}

void DatabaseSettings::pause(std::chrono::milliseconds duration) const {
    if (sleep) {
        sleep(duration);
    } else {
        std::this_thread::sleep_for(duration);
    }
}

std::string SqlDialect::quoteIdentifier(const std::string& identifier) const {
    // A NUL would end the SQL text early for code that reads it as a C string.
    if (identifier.empty() || identifier.find('\0') != std::string::npos) {
        throw std::invalid_argument("requirement failed: invalid SQL identifier");
    }
    std::string quoted = "\"";
    for (char c : identifier) {
        // Doubling keeps a quote inside the identifier: a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::shared_ptr<const ProfileConfig> ProfileConfig::apply(Engine engine, EngineConfig engineConfig,
                                                          DatabaseSettings settings) {
    if (engine == Engine::SQLite) {
        return std::make_shared<SQLiteProfileConfig>(std::move(engineConfig), std::move(settings));
    }
    throw std::invalid_argument("Unsupported engine " + std::string(base::text::enumText(engine)));
}

const std::vector<std::string>& ProfileConfig::fileExtensions(Engine engine) {
    static const std::vector<std::string> sqlite{"db", "db-shm", "db-wal"};
    static const std::vector<std::string> other{"db"};
    return engine == Engine::SQLite ? sqlite : other;
}

SQLiteProfileConfig::SQLiteProfileConfig(EngineConfig engineConfig, DatabaseSettings settings)
    : ProfileConfig(std::move(engineConfig), std::move(settings)) {}

// Accepts both separators and cuts at the first dot, not the last: "/data/abc.v2.db" gives "abc".
// A name that starts with a dot gives an empty string.
std::string SQLiteProfileConfig::pathFile(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

ConnectionSettings SQLiteProfileConfig::config() const {
    ConnectionSettings settings;
    settings.foreignKeys = enableForeignKeys(engineConfig());
    settings.busyTimeout = ProfileConfig::settings().busyTimeout;
    // One setting serves two waits: the deadline for locked attempts also limits how long closing
    // waits for running actions.
    settings.closeWait = ProfileConfig::settings().lockDeadline;
    settings.description = toString(engineConfig());
    settings.catalog = ProfileConfig::settings().catalog;
    if (const auto* file = std::get_if<FileEngineConfig>(&engineConfig())) {
        settings.filename = file->path;
        // Only the copy in the settings is changed; the description and the configuration keep the
        // path as it was given.
        std::replace(settings.filename.begin(), settings.filename.end(), '\\', '/');
        settings.walJournal = true;
        settings.poolName = pathFile(file->path) + "-cp";
    } else {
        const auto& memory = std::get<MemoryEngineConfig>(engineConfig());
        // The name is encoded so that it cannot add or change URI parameters.
        settings.filename = "file:" + base::text::percentEncode(memory.name) + "?mode=memory&cache=shared";
        // Makes SQLite read the filename as a URI; otherwise the mode and cache parameters would
        // be taken as part of a file name. The shared cache lets several connections of the
        // process use the same in-memory database.
        settings.uri = true;
        settings.memory = true;
        settings.poolName = memory.name + "-cp";
    }
    return settings;
}

// Matches the whole extended code, so a variant not listed, such as SQLITE_BUSY_TIMEOUT, gives
// nothing even though its primary code is SQLITE_BUSY.
std::optional<RetriableCode> retriableCode(int extendedCode) {
    switch (extendedCode) {
        case SQLITE_BUSY:
            return RetriableCode{"SQLITE_BUSY", "The database file is locked"};
        case SQLITE_BUSY_RECOVERY:
            return RetriableCode{"SQLITE_BUSY_RECOVERY",
                                 "Another process is busy recovering a WAL mode database file following a crash"};
        case SQLITE_BUSY_SNAPSHOT:
            return RetriableCode{"SQLITE_BUSY_SNAPSHOT",
                                 "Another database connection has already written to the database"};
        case SQLITE_LOCKED:
            return RetriableCode{"SQLITE_LOCKED", "A table in the database is locked"};
        case SQLITE_LOCKED_SHAREDCACHE:
            return RetriableCode{"SQLITE_LOCKED_SHAREDCACHE",
                                 "Contention with a different database connection that shares the cache"};
        default:
            return std::nullopt;
    }
}

// The header states the number without including sqlite3.h; a mismatch stops the build here.
static_assert(DatabaseException::ReadOnlyFolder == SQLITE_READONLY_DIRECTORY);

namespace {

// Rethrowing is the way to look inside an exception_ptr. `failure` must not be null; an exception
// of another type gives null.
const SQLite::Exception* asSqliteError(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const SQLite::Exception& e) {
        // The caller keeps `failure` alive, and with it the exception object.
        return &e;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

// Sets no limit on attempts: `attempt` is only logged, so the caller has to decide when to stop.
// The pause happens in here, before true is returned.
bool SQLiteProfileConfig::onError(int attempt, const std::exception_ptr& failure) const {
    const auto* error = asSqliteError(failure);
    if (error == nullptr) return false;
    auto code = retriableCode(error->getExtendedErrorCode());
    if (!code) return false;
    namedLogger(loggerName)->debug("#{} Retriable error: [{}] {}", attempt, code->name, code->description);
    settings().pause(settings().retryPause);
    return true;
}

std::optional<std::exception_ptr> SQLiteProfileConfig::exceptions(const std::exception_ptr& failure) const {
    const auto* error = asSqliteError(failure);
    if (error == nullptr) return std::nullopt;
    const int code = error->getExtendedErrorCode();
    const std::string message =
        "SQLite error " + std::to_string(code) + " [" + sqlite3_errstr(code) + "]: " + error->what();
    // A file the statement needed (its log, a temporary file) could not be opened for want of descriptors.
    const bool filesShort = ((code & 0xff) == SQLITE_CANTOPEN || (code & 0xff) == SQLITE_IOERR) && takeFilesRanOut();
    try {
        try {
            // The failure has to be the exception being handled when throw_with_nested runs, or it
            // would not become the nested cause. The outer catch then captures the new exception,
            // so it is returned rather than thrown.
            std::rethrow_exception(failure);
        } catch (...) {
            if (filesShort) std::throw_with_nested(TooManyOpenFilesException(message));
            // Only a primary-key clash becomes the conflict type; another constraint, such as
            // SQLITE_CONSTRAINT_UNIQUE, becomes a plain DatabaseException.
            if (code == SQLITE_CONSTRAINT_PRIMARYKEY) {
                std::throw_with_nested(UniqueKeyViolationException(message, code));
            }
            std::throw_with_nested(DatabaseException(message, code));
        }
    } catch (...) {
        return std::current_exception();
    }
    return std::nullopt;
}

}  // namespace ostrel::platform::data::local::common::db::engine
