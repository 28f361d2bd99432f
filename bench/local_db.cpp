// Local catalog database against the bare C API in the same run: batched insert, blob puts of concurrent writers,
// batched select and a one-row read, the project through the action runner of a catalog database, the anchor through
// sqlite3_* on one kept connection with one prepared statement, on the same schema and settings (WAL,
// synchronous=FULL, foreign keys). Every case starts from fresh database files. Reported, never asserted.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchRatio.h"
#include "LocalDbBench.h"
#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"

namespace {

namespace db = ostrel::platform::data::local::common::db;
namespace engine = ostrel::platform::data::local::common::db::engine;
using ostrel::platform::data::local::dataservice::db::CatalogDatabase;

constexpr std::int64_t ROWS = 1000;
constexpr std::size_t PAYLOAD = 256;

const char* const insertLayer =
    "INSERT INTO CONFIG_LAYERS (ID, NAME, SUMMARY, DESCRIPTION, CONTENT_TYPE, LAYER_TYPE) VALUES "
    "('layer', 'n', 's', 'd', 'application/octet-stream', 'versioned')";
const char* const insertBlob = "INSERT INTO BLOB_DURABLE_VOLUME (LAYER, HANDLE, DATA) VALUES (?, ?, ?)";
const char* const selectBlobs = "SELECT HANDLE, DATA FROM BLOB_DURABLE_VOLUME WHERE LAYER = ?";
const char* const selectBlob = "SELECT DATA FROM BLOB_DURABLE_VOLUME WHERE LAYER = ? AND HANDLE = ?";

using Folder = qev_bench::TempFolder;

std::shared_ptr<CatalogDatabase> open(const std::filesystem::path& file) {
    return CatalogDatabase::apply(
        engine::ProfileConfig::apply(engine::Engine::SQLite, engine::FileEngineConfig{file.string(), true}));
}

// The anchor: the C API on a catalog file made by the project.
struct Bare : qev_bench::BareSqlite {
    explicit Bare(const std::filesystem::path& file)
        : BareSqlite(file, [](const std::filesystem::path& f) { open(f)->close(); }) {}
};

// Both sides must run with the settings the anchor states; a difference would make the ratio meaningless.
bool sameSettings(CatalogDatabase& database) {
    return database.run<bool>([](db::Connection& c) {
        std::int64_t synchronous = -1;
        std::int64_t foreignKeys = -1;
        std::string mode;
        c.query("PRAGMA synchronous", {}, [&](SQLite::Statement& row) { synchronous = row.getColumn(0).getInt64(); });
        c.query("PRAGMA foreign_keys", {}, [&](SQLite::Statement& row) { foreignKeys = row.getColumn(0).getInt64(); });
        c.query("PRAGMA journal_mode", {}, [&](SQLite::Statement& row) { mode = row.getColumn(0).getString(); });
        return synchronous == 2 && foreignKeys == 1 && mode == "wal";
    });
}

// Measures `project` and `anchor`, each handling `rows` rows per call, in `repetitions` alternating samples of about
// `sample` seconds; the row holds the median rate of each in rows per second and project / anchor.
template <class Project, class Anchor>
void rowsRow(benchmark::State& state, const std::string& path, std::size_t rows, const std::string& unit,
             Project project, Anchor anchor, int repetitions = 9, double sample = 0.1) {
    qev_bench::rateRow(state, path, static_cast<double>(rows), qev_bench::RateFormat{"per_s", 1, 1000, "k " + unit},
                       project, anchor, repetitions, sample);
}

// The anchor's side of an insert case: `rows` blob rows of one layer in one transaction.
void anchorInsert(Bare& bare, sqlite3_stmt* insert, const std::string& prefix, std::int64_t rows,
                  const db::Bytes& payload) {
    bare.exec("BEGIN");
    for (std::int64_t i = 0; i < rows; ++i) {
        const std::string handle = prefix + std::to_string(i);
        sqlite3_bind_text(insert, 1, "layer", 5, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, handle.data(), static_cast<int>(handle.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 3, payload.data(), static_cast<int>(payload.size()), SQLITE_STATIC);
        bare.check(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    bare.exec("COMMIT");
}

void RatioInsert(benchmark::State& state) {
    Folder folder;
    auto database = open(folder.path / "project.db");
    Bare bare(folder.path / "anchor.db");
    if (!sameSettings(*database)) {
        state.SkipWithError("the catalog database does not run with WAL, synchronous=FULL and foreign keys");
        return;
    }
    database->run<void>([](db::Connection& c) { c.execute(insertLayer); });
    bare.exec(insertLayer);
    auto* insert = bare.prepare(insertBlob);
    const db::Bytes payload(PAYLOAD, std::byte{7});
    std::int64_t projectBatch = 0;
    std::int64_t anchorBatch = 0;
    rowsRow(
        state, "local db insert 1,000 rows/transaction vs C API", ROWS, "rows/s",
        [&] {
            const std::string prefix = std::to_string(projectBatch++) + "-";
            database->run<void>(db::transactionally<void>([&](db::Connection& c) {
                for (std::int64_t i = 0; i < ROWS; ++i) {
                    c.execute(insertBlob, {std::string("layer"), prefix + std::to_string(i), payload});
                }
            }));
        },
        [&] { anchorInsert(bare, insert, std::to_string(anchorBatch++) + "-", ROWS, payload); },
        // fsync-bound: more and longer samples than the reads.
        15, 0.2);
}
BENCHMARK(RatioInsert)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Blob puts of 1 KiB, each its own call of the store as the blob route makes it, from WRITERS threads at once; the
// anchor inserts as many rows in one transaction. Grouped, the puts share commits (the counter groups_per_call is
// the project's commits, so syncs, per call); ungrouped, each put commits on its own, as the store did before.
constexpr std::int64_t BLOBS = 1000;
constexpr int WRITERS = 16;

void concurrentBlobPuts(benchmark::State& state, bool grouped) {
    Folder folder;
    auto database = open(folder.path / "project.db");
    Bare bare(folder.path / "anchor.db");
    if (!sameSettings(*database)) {
        state.SkipWithError("the catalog database does not run with WAL, synchronous=FULL and foreign keys");
        return;
    }
    database->run<void>([](db::Connection& c) { c.execute(insertLayer); });
    bare.exec(insertLayer);
    auto* insert = bare.prepare(insertBlob);
    const db::Bytes payload(1024, std::byte{7});
    std::int64_t projectBatch = 0;
    std::int64_t anchorBatch = 0;
    std::int64_t calls = 0;
    const auto groupsBefore = database->db().groupCommits();
    ostrel::platform::data::local::dataservice::db::blob::BlobApi blobs(*database);
    const auto put = [&](const std::string& handle) {
        if (grouped) {
            blobs.put("layer", handle, payload);
        } else {
            database->run(db::transactionally<bool>(blobs.putAction("layer", handle, payload)));
        }
    };
    qev_bench::rateRow(
        state,
        std::string("local db 16 writers, 1,000 blob puts of 1 KiB") + (grouped ? "" : " one commit each") +
            " vs C API one transaction",
        static_cast<double>(BLOBS), qev_bench::RateFormat{"per_s", 1, 1000, "k blobs/s"},
        [&] {
            const std::string prefix = std::to_string(projectBatch++) + "-";
            std::atomic<std::int64_t> next{0};
            std::vector<std::thread> writers;
            for (int w = 0; w < WRITERS; ++w) {
                writers.emplace_back([&] {
                    for (auto i = next++; i < BLOBS; i = next++) put(prefix + std::to_string(i));
                });
            }
            for (auto& writer : writers) writer.join();
            ++calls;
        },
        [&] { anchorInsert(bare, insert, std::to_string(anchorBatch++) + "-", BLOBS, payload); },
        // fsync-bound, and the ungrouped side slow: few samples.
        5, 0.2);
    state.counters["groups_per_call"] = static_cast<double>(database->db().groupCommits() - groupsBefore) /
                                        static_cast<double>(std::max<std::int64_t>(1, calls));
}

void RatioConcurrentBlobPuts(benchmark::State& state) {
    concurrentBlobPuts(state, true);
}
BENCHMARK(RatioConcurrentBlobPuts)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void RatioConcurrentBlobPutsOneCommitEach(benchmark::State& state) {
    concurrentBlobPuts(state, false);
}
BENCHMARK(RatioConcurrentBlobPutsOneCommitEach)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Fills both sides with the same rows of one layer.
void fill(CatalogDatabase& database, Bare& bare) {
    const db::Bytes payload(PAYLOAD, std::byte{7});
    database.run<void>(db::transactionally<void>([&](db::Connection& c) {
        c.execute(insertLayer);
        for (std::int64_t i = 0; i < ROWS; ++i) {
            c.execute(insertBlob, {std::string("layer"), std::to_string(i), payload});
        }
    }));
    bare.exec("BEGIN");
    bare.exec(insertLayer);
    auto* insert = bare.prepare(insertBlob);
    for (std::int64_t i = 0; i < ROWS; ++i) {
        const std::string handle = std::to_string(i);
        sqlite3_bind_text(insert, 1, "layer", 5, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, handle.data(), static_cast<int>(handle.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 3, payload.data(), static_cast<int>(payload.size()), SQLITE_STATIC);
        bare.check(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    bare.exec("COMMIT");
}

void RatioSelect(benchmark::State& state) {
    Folder folder;
    auto database = open(folder.path / "project.db");
    Bare bare(folder.path / "anchor.db");
    fill(*database, bare);
    auto* select = bare.prepare(selectBlobs);
    std::int64_t projectBytes = 0;
    std::int64_t anchorBytes = 0;
    rowsRow(
        state, "local db select 1,000 rows vs C API", ROWS, "rows/s",
        [&] {
            projectBytes += database->run<std::int64_t>([](db::Connection& c) {
                std::int64_t bytes = 0;
                c.query(selectBlobs, {std::string("layer")}, [&](SQLite::Statement& row) {
                    const auto handle = row.getColumn(0);
                    benchmark::DoNotOptimize(handle.getText());
                    bytes += handle.getBytes();
                    const auto data = row.getColumn(1);
                    benchmark::DoNotOptimize(data.getBlob());
                    bytes += data.getBytes();
                });
                return bytes;
            });
        },
        [&] {
            sqlite3_bind_text(select, 1, "layer", 5, SQLITE_STATIC);
            int rc;
            while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_text(select, 0));
                anchorBytes += sqlite3_column_bytes(select, 0);
                benchmark::DoNotOptimize(sqlite3_column_blob(select, 1));
                anchorBytes += sqlite3_column_bytes(select, 1);
            }
            bare.check(rc, SQLITE_DONE);
            sqlite3_reset(select);
        });
    if (projectBytes == 0 || anchorBytes == 0) state.SkipWithError("no rows read");
}
BENCHMARK(RatioSelect)->Iterations(1)->Unit(benchmark::kMillisecond);

void RatioReadOne(benchmark::State& state) {
    Folder folder;
    auto database = open(folder.path / "project.db");
    Bare bare(folder.path / "anchor.db");
    fill(*database, bare);
    auto* select = bare.prepare(selectBlob);
    const std::vector<std::string> handles{"1", "500", "999"};
    std::size_t projectNext = 0;
    std::size_t anchorNext = 0;
    std::int64_t projectBytes = 0;
    std::int64_t anchorBytes = 0;
    rowsRow(
        state, "local db one-row read action vs C API", 1, "reads/s",
        [&] {
            const std::string& handle = handles[projectNext++ % handles.size()];
            projectBytes += database->run<std::int64_t>([&](db::Connection& c) {
                std::int64_t bytes = 0;
                c.query(selectBlob, {std::string("layer"), handle}, [&](SQLite::Statement& row) {
                    const auto data = row.getColumn(0);
                    benchmark::DoNotOptimize(data.getBlob());
                    bytes += data.getBytes();
                });
                return bytes;
            });
        },
        [&] {
            const std::string& handle = handles[anchorNext++ % handles.size()];
            sqlite3_bind_text(select, 1, "layer", 5, SQLITE_STATIC);
            sqlite3_bind_text(select, 2, handle.data(), static_cast<int>(handle.size()), SQLITE_STATIC);
            int rc;
            while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_blob(select, 0));
                anchorBytes += sqlite3_column_bytes(select, 0);
            }
            bare.check(rc, SQLITE_DONE);
            sqlite3_reset(select);
        });
    if (projectBytes == 0 || anchorBytes == 0) state.SkipWithError("no rows read");
}
BENCHMARK(RatioReadOne)->Iterations(1)->Unit(benchmark::kMillisecond);

// Opening a catalog: a new file with its schema, and an existing one.
void createCatalog(benchmark::State& state) {
    Folder folder;
    int n = 0;
    for (auto _ : state) {
        auto database = open(folder.path / ("c" + std::to_string(n++) + ".db"));
        benchmark::DoNotOptimize(database.get());
    }
}
BENCHMARK(createCatalog)->Unit(benchmark::kMillisecond);

void openExistingCatalog(benchmark::State& state) {
    Folder folder;
    const auto file = folder.path / "abc.db";
    open(file);
    for (auto _ : state) {
        auto database = open(file);
        benchmark::DoNotOptimize(database.get());
    }
}
BENCHMARK(openExistingCatalog)->Unit(benchmark::kMillisecond);

}  // namespace
