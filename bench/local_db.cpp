// Local catalog database: open-or-create, and batched insert and select through the action runner.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"

namespace {

namespace db = ostrel::platform::data::local::common::db;
namespace engine = ostrel::platform::data::local::common::db::engine;
using ostrel::platform::data::local::dataservice::db::CatalogDatabase;

struct Folder {
    Folder() {
        std::random_device device;
        path = std::filesystem::temp_directory_path() / ("qev-bench-localdb-" + std::to_string(device()));
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

std::shared_ptr<CatalogDatabase> open(const std::filesystem::path& file) {
    return CatalogDatabase::apply(
        engine::ProfileConfig::apply(engine::Engine::SQLite, engine::FileEngineConfig{file.string(), true}));
}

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

void batchedInsert(benchmark::State& state) {
    Folder folder;
    auto database = open(folder.path / "abc.db");
    const auto rows = state.range(0);
    database->run<void>([](db::Connection& c) {
        c.execute(
            "INSERT INTO CONFIG_LAYERS (ID, NAME, SUMMARY, DESCRIPTION, CONTENT_TYPE, LAYER_TYPE) VALUES "
            "('layer', 'n', 's', 'd', 'application/octet-stream', 'versioned')");
    });
    const db::Bytes payload(256, std::byte{7});
    std::int64_t batch = 0;
    for (auto _ : state) {
        const std::string prefix = std::to_string(batch++) + "-";
        database->run<void>(db::transactionally<void>([&](db::Connection& c) {
            for (std::int64_t i = 0; i < rows; ++i) {
                c.execute("INSERT INTO BLOB_DURABLE_VOLUME (LAYER, HANDLE, DATA) VALUES (?, ?, ?)",
                          {std::string("layer"), prefix + std::to_string(i), payload});
            }
        }));
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(batchedInsert)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void batchedSelect(benchmark::State& state) {
    Folder folder;
    auto database = open(folder.path / "abc.db");
    const auto rows = state.range(0);
    database->run<void>(db::transactionally<void>([&](db::Connection& c) {
        c.execute(
            "INSERT INTO CONFIG_LAYERS (ID, NAME, SUMMARY, DESCRIPTION, CONTENT_TYPE, LAYER_TYPE) VALUES "
            "('layer', 'n', 's', 'd', 'application/octet-stream', 'versioned')");
        const db::Bytes payload(256, std::byte{7});
        for (std::int64_t i = 0; i < rows; ++i) {
            c.execute("INSERT INTO BLOB_DURABLE_VOLUME (LAYER, HANDLE, DATA) VALUES (?, ?, ?)",
                      {std::string("layer"), std::to_string(i), payload});
        }
    }));
    for (auto _ : state) {
        auto total = database->run<std::int64_t>([](db::Connection& c) {
            std::int64_t bytes = 0;
            c.query("SELECT HANDLE, DATA FROM BLOB_DURABLE_VOLUME WHERE LAYER = ?", {std::string("layer")},
                    [&](SQLite::Statement& row) { bytes += row.getColumn(1).getBytes(); });
            return bytes;
        });
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(batchedSelect)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
