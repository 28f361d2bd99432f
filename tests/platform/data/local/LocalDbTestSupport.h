/*
 * Gives the local database tests their common ground: temporary folders, log capture, fake time,
 * and short helpers to open a catalog and run SQL on it. A test usually makes a folder, opens a
 * catalog file in it, fills tables with raw statements, calls the operation group under test and
 * reads the tables back. The SQL helpers go through the catalog's own `run`, so they use the
 * settings it was opened with. Objects that others depend on must be declared first: the folder
 * before the database in it, and the fake clock before the database that calls it.
 */
#pragma once

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/data/local/common/db/Logging.h"
#include "platform/data/local/common/db/engine/ProfileConfig.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"
#include "platform/data/local/dataservice/db/maintenance/MaintenanceApi.h"
#include "support/TempDir.h"

namespace localdb_test {

namespace db = ostrel::platform::data::local::common::db;
namespace engine = ostrel::platform::data::local::common::db::engine;
namespace ds = ostrel::platform::data::local::dataservice::db;

// The message of the failure of `call` when it is of kind E; fails the test otherwise.
template <class E, class F>
std::string failure(F&& call) {
    try {
        call();
    } catch (const E& error) {
        // This handler must precede the one for `std::exception`, which would otherwise also take
        // an E derived from it.
        return error.what();
    } catch (const std::exception& other) {
        ADD_FAILURE() << "unexpected failure kind: " << other.what();
        return "";
    }
    // `ADD_FAILURE` records the failure without leaving the function, so the test goes on with an
    // empty message.
    ADD_FAILURE() << "no failure";
    return "";
}

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder() {
        std::random_device device;
        path_ = std::filesystem::temp_directory_path() /
                ("qev-localdb-" + std::to_string(device()) + "-" + std::to_string(device()));
        std::filesystem::create_directories(path_);
    }
    // Locals are destroyed in reverse order, so a database declared after the folder releases its
    // handle before the tree is removed.
    ~TempFolder() { qev::test::removeTree(path_); }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Collects the lines that one logger writes, at debug level and above, while the object lives.
class LogCapture {
public:
    explicit LogCapture(const std::string& loggerName)
        : logger_(db::namedLogger(loggerName)),
          sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1000)),
          level_(logger_->level()) {
        sink_->set_pattern("%l %v");
        logger_->sinks().push_back(sink_);
        logger_->set_level(spdlog::level::debug);
    }
    // Takes out only this capture's sink, found by pointer, and puts back the level saved at
    // construction. Captures that overlap on one logger must end in reverse order, or the wrong
    // level is restored.
    ~LogCapture() {
        auto& sinks = logger_->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
        logger_->set_level(level_);
    }
    // Lines as "<level> <message>".
    std::vector<std::string> lines() const { return sink_->last_formatted(); }
    bool contains(const std::string& line) const {
        for (auto& l : lines())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }

private:
    // Must stay declared before `level_`, whose initialiser reads the level through this pointer.
    std::shared_ptr<spdlog::logger> logger_;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    spdlog::level::level_enum level_;
};

// A clock that only moves when the runner pauses: no test waits for real time.
struct FakeTime {
    std::chrono::steady_clock::time_point now{};
    std::vector<std::chrono::milliseconds> pauses;
    std::function<void(int)> onPause;  // called with the pause count

    // The callbacks hold `this`, so the object must stay in place and outlive whatever uses the
    // settings.
    engine::DatabaseSettings settings(std::chrono::milliseconds deadline = std::chrono::milliseconds(30000)) {
        engine::DatabaseSettings s;
        // Zero leaves SQLite no busy wait of its own, which would pass in real time.
        s.busyTimeout = std::chrono::milliseconds(0);
        s.lockDeadline = deadline;
        s.now = [this] { return now; };
        s.sleep = [this](std::chrono::milliseconds d) {
            now += d;
            pauses.push_back(d);
            // Runs after the clock and the list are updated, so the hook sees the current pause
            // included. After pauses of 10 ms and 20 ms, `now` has moved 30 ms and the hook has
            // been called with 1, then 2.
            if (onPause) onPause(static_cast<int>(pauses.size()));
        };
        return s;
    }
};

inline std::shared_ptr<ds::CatalogDatabase> openFile(const std::string& path, engine::DatabaseSettings settings = {}) {
    return ds::CatalogDatabase::apply(engine::ProfileConfig::apply(
        engine::Engine::SQLite, engine::FileEngineConfig{path, true}, std::move(settings)));
}

inline std::shared_ptr<ds::CatalogDatabase> openMemory(const std::string& name,
                                                       engine::DatabaseSettings settings = {}) {
    return ds::CatalogDatabase::apply(engine::ProfileConfig::apply(
        engine::Engine::SQLite, engine::MemoryEngineConfig{name, true}, std::move(settings)));
}

// The operation groups of a catalog database.
inline ds::customproperties::CustomPropertiesApi properties(ds::CatalogDatabase& database) {
    return ds::customproperties::CustomPropertiesApi(database);
}
inline ds::customproperties::CustomPropertiesApi properties(const std::shared_ptr<ds::CatalogDatabase>& database) {
    // The pointer must not be null, and the group gets a plain reference: keep the database alive
    // while using it.
    return properties(*database);
}
inline ds::maintenance::MaintenanceApi maintenance(const std::shared_ptr<ds::CatalogDatabase>& database) {
    return ds::maintenance::MaintenanceApi(*database);
}

inline std::string readFile(const std::string& path) {
    // Binary mode keeps every byte as stored. A file that can't be opened reads as an empty
    // string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& content) {
    // Replaces earlier content, and empty `content` still creates the file, which is enough for a
    // lock file nobody holds. The parent folder must exist.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Runs one statement through the catalog's runner.
inline int exec(ds::CatalogDatabase& database, const std::string& sql, std::vector<db::Value> params = {}) {
    // The values are captured by reference and not moved out, so the callback finds them intact if
    // it is called again.
    return database.run<int>([&](db::Connection& c) { return c.execute(sql, params); });
}

inline std::int64_t count(ds::CatalogDatabase& database, const std::string& sql, std::vector<db::Value> params = {}) {
    return database.run<std::int64_t>([&](db::Connection& c) {
        std::int64_t n = 0;
        c.query(sql, params, [&](SQLite::Statement& row) { n = row.getColumn(0).getInt64(); });
        return n;
    });
}

inline std::vector<std::string> strings(ds::CatalogDatabase& database, const std::string& sql,
                                        std::vector<db::Value> params = {}) {
    return database.run<std::vector<std::string>>([&](db::Connection& c) {
        // Local to the callback, so a repeated call starts from an empty list. Rows come in the
        // statement's order; add ORDER BY before comparing with a fixed list.
        std::vector<std::string> out;
        c.query(sql, params, [&](SQLite::Statement& row) { out.push_back(row.getColumn(0).getString()); });
        return out;
    });
}

// Adds a layer row of the given type.
inline void addLayer(ds::CatalogDatabase& database, const std::string& id, const std::string& type) {
    // The id is bound twice, as ID and as NAME: "a" with "versioned" binds 'a', 'a', 'versioned'.
    // Binding also lets tests store ids that contain quotes or SQL unchanged.
    exec(database,
         "INSERT INTO CONFIG_LAYERS (ID, NAME, SUMMARY, DESCRIPTION, CONTENT_TYPE, LAYER_TYPE) VALUES (?, ?, 's', "
         "'d', 'application/octet-stream', ?)",
         {id, id, type});
}

}  // namespace localdb_test
