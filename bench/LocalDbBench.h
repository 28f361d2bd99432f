#pragma once

// What the local database benchmarks share: a temporary folder per case and the anchor, one connection of the SQLite
// C API on a catalog file that the project made, with the settings the project runs with.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace qev_bench {

struct TempFolder {
    TempFolder() {
        std::random_device device;
        path = std::filesystem::temp_directory_path() / ("qev-bench-" + std::to_string(device()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path path;
};

// The anchor: `makeCatalog` creates the catalog file with the project's schema (and closes it); the C API then opens
// it with WAL, synchronous=FULL and foreign keys, and keeps its prepared statements until the end.
class BareSqlite {
public:
    BareSqlite(const std::filesystem::path& file,
               const std::function<void(const std::filesystem::path&)>& makeCatalog) {
        makeCatalog(file);
        if (sqlite3_open_v2(file.string().c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) fail();
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("PRAGMA foreign_keys=ON");
        sqlite3_busy_timeout(db_, 3000);
    }
    ~BareSqlite() {
        for (auto* statement : statements_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    BareSqlite(const BareSqlite&) = delete;
    BareSqlite& operator=(const BareSqlite&) = delete;

    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) fail();
        statements_.push_back(statement);
        return statement;
    }
    void check(int rc, int expected) {
        if (rc != expected) fail();
    }
    void step(sqlite3_stmt* statement, int expected) { check(sqlite3_step(statement), expected); }
    [[noreturn]] void fail() { throw std::runtime_error(std::string("anchor: ") + sqlite3_errmsg(db_)); }

private:
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
};

}  // namespace qev_bench
