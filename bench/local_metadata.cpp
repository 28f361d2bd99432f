// Partition metadata of a local catalog against the bare C API in the same run. Writes: one publication through
// the metadata store (open, stage N partitions, submit) against the raw batched insert of the same N partition
// rows and their version row in one transaction, at N = 1, 1,000 and 100,000, on the same file system with WAL,
// synchronous=FULL and foreign keys on both sides. Reads: a layer of 100,000 partitions over 100 versions read at
// its latest version (whole, by 1,000 ids, by one part) against the same newest-row query on the C API.
// Reported, never asserted.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "LocalDbBench.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"

namespace {

namespace db = ostrel::platform::data::local::common::db;
namespace engine = ostrel::platform::data::local::common::db::engine;
using ostrel::platform::data::local::dataservice::db::CatalogDatabase;
using ostrel::platform::data::local::dataservice::db::metadata::MetadataApi;
using Metadata = ostrel::platform::data::local::dataservice::db::model::Metadata;

// Both databases get this row before anything is published. The id 'layer' is spelled out again in
// the partition statements and queries below, so it has to change in all of them together.
const char* const insertLayer =
    "INSERT INTO CONFIG_LAYERS (ID, NAME, SUMMARY, DESCRIPTION, CONTENT_TYPE, LAYER_TYPE) VALUES "
    "('layer', 'n', 's', 'd', 'application/octet-stream', 'versioned')";

using Folder = qev_bench::TempFolder;

// Used for the project side and, through Bare, to make the anchor's file, so both sides work on
// the schema and settings that CatalogDatabase sets up.
std::shared_ptr<CatalogDatabase> open(const std::filesystem::path& file) {
    return CatalogDatabase::apply(
        engine::ProfileConfig::apply(engine::Engine::SQLite, engine::FileEngineConfig{file.string(), true}));
}

// The anchor: the C API on a catalog file made by the project.
struct Bare : qev_bench::BareSqlite {
    // The callback opens the catalog through the project and closes it at once, which is why the
    // raw statements can name its tables without any schema SQL here.
    explicit Bare(const std::filesystem::path& file)
        : BareSqlite(file, [](const std::filesystem::path& f) { open(f)->close(); }) {}
};

// rows is the work of one call of either callback, so project and anchor must each handle exactly
// that many rows or the two rates stop being comparable.
void rowsRow(benchmark::State& state, const std::string& path, std::size_t rows, const std::string& unit,
             const std::function<void()>& project, const std::function<void()>& anchor, int repetitions,
             double sample) {
    qev_bench::rateRow(state, path, static_cast<double>(rows), qev_bench::RateFormat{"per_s", 1, 1000, "k " + unit},
                       project, anchor, repetitions, sample);
}

// Adding 100000000 keeps the number at nine digits for i below 900,000,000, so text order equals
// number order: id(7) is p100000007 and id(40000) is p100040000. The read by part relies on this,
// because its bounds are compared as strings.
std::string id(std::int64_t i) {
    return "p" + std::to_string(100000000 + i);
}

// Each call writes the same partition ids again under a new version, so both files grow at the
// same pace per call. Layers, files and statements are set up outside the callbacks. At 100,000
// partitions the row asks for 3 repetitions and a sample of 0, otherwise for 9 and 0.2.
void PublishPartitions(benchmark::State& state) {
    const auto batch = static_cast<std::int64_t>(state.range(0));
    Folder folder;
    auto database = open(folder.path / "project.db");
    Bare bare(folder.path / "anchor.db");
    database->run<void>([](db::Connection& c) { c.execute(insertLayer); });
    bare.exec(insertLayer);
    MetadataApi api(*database);
    auto* version = bare.prepare(
        "INSERT INTO METADATA_VERSION (VERSION, TIMESTAMP, STARTED_AT, STARTED_BY) VALUES (?, 1, 1, 'bench')");
    // The parameters are partition id, version and handle. Checksum '00ff' and size 1024 are fixed
    // here and repeat the values given to the project's partitions, so both sides store like rows.
    auto* partition = bare.prepare(
        "INSERT INTO METADATA_PARTITION (LAYER, PARTITION, VERSION, HANDLE, CHECKSUM, SIZE) VALUES ('layer', ?, ?, ?, "
        "'00ff', 1024)");
    // Each side counts its own calls from 0, as each writes to its own file and neither count may
    // depend on how often the other side ran.
    std::int64_t projectVersion = 0;
    std::int64_t anchorVersion = 0;
    rowsRow(
        state, "local metadata publish " + std::to_string(batch) + " partitions vs C API batched insert",
        static_cast<std::size_t>(batch), "partitions/s",
        [&] {
            // The partition list is built inside the measured callback, just as the anchor builds
            // its id and handle strings inside its own.
            const std::int64_t v = projectVersion++;
            std::vector<Metadata::Partition> partitions;
            partitions.reserve(static_cast<std::size_t>(batch));
            for (std::int64_t i = 0; i < batch; ++i) {
                // For v = 2 and i = 5 this gives partition p100000005 with handle h2-5. The handle
                // carries the version, so a later publication never repeats an earlier one.
                partitions.emplace_back("layer", id(i), v, "h" + std::to_string(v) + "-" + std::to_string(i),
                                        std::string("00ff"), std::nullopt, 1024);
            }
            // The token ties the three calls together: it comes from the first, and both the
            // staging and the submit need it, so the order is fixed.
            const auto token = api.initPublication({"layer"}, {});
            api.updatePublication(token, partitions);
            api.submitPublication(token);
        },
        [&] {
            const std::int64_t v = anchorVersion++;
            // Without an explicit transaction every INSERT would commit by itself, and with
            // synchronous=FULL the anchor would pay for a sync per row instead of one for the
            // batch.
            bare.exec("BEGIN");
            sqlite3_bind_int64(version, 1, v);
            bare.check(sqlite3_step(version), SQLITE_DONE);
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // the reset has to come before the next call binds a new version.
            sqlite3_reset(version);
            for (std::int64_t i = 0; i < batch; ++i) {
                const std::string partitionId = id(i);
                const std::string handle = "h" + std::to_string(v) + "-" + std::to_string(i);
                // SQLITE_STATIC makes SQLite keep the pointer without copying the text.
                // partitionId and handle live to the end of the loop body, past the step that
                // reads them, and the next pass binds new ones before it steps again.
                sqlite3_bind_text(partition, 1, partitionId.data(), static_cast<int>(partitionId.size()),
                                  SQLITE_STATIC);
                sqlite3_bind_int64(partition, 2, v);
                sqlite3_bind_text(partition, 3, handle.data(), static_cast<int>(handle.size()), SQLITE_STATIC);
                bare.check(sqlite3_step(partition), SQLITE_DONE);
                sqlite3_reset(partition);
            }
            bare.exec("COMMIT");
        },
        batch >= 100000 ? 3 : 9, batch >= 100000 ? 0 : 0.2);
}
// With the iteration count fixed at 1, Google Benchmark does not rerun the function to find a
// count of its own; the repeats are those passed to rowsRow.
BENCHMARK(PublishPartitions)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A layer of 100,000 partitions over 100 versions, 1,000 new ones per version, on both sides.
constexpr std::int64_t VERSIONS = 100;
// Times VERSIONS this makes 100,000 partitions, numbered 0 to 99,999. The ids and bounds in
// ReadPartitions must stay inside that range, and the row title there spells the total as text.
constexpr std::int64_t PER_VERSION = 1000;

// Version v holds partitions v * 1000 to v * 1000 + 999, so v = 2 and i = 5 is partition 2005. No
// id comes twice, hence the newest row of a partition is also its only row and a read at version
// 99 finds all 100,000. Both loops must produce the same ids and handles.
void fill(MetadataApi& api, Bare& bare) {
    for (std::int64_t v = 0; v < VERSIONS; ++v) {
        std::vector<Metadata::Partition> partitions;
        for (std::int64_t i = 0; i < PER_VERSION; ++i) {
            partitions.emplace_back("layer", id(v * PER_VERSION + i), v, "h" + std::to_string(v * PER_VERSION + i));
        }
        // The project needs one publication per version, 100 in all, while the anchor loads
        // everything in a single transaction. The difference does not reach the results, since
        // fill runs before anything is measured.
        const auto token = api.initPublication({"layer"}, {});
        api.updatePublication(token, partitions);
        api.submitPublication(token);
    }
    auto* version = bare.prepare("INSERT INTO METADATA_VERSION (VERSION, TIMESTAMP, STARTED_AT) VALUES (?, 1, 1)");
    auto* partition =
        bare.prepare("INSERT INTO METADATA_PARTITION (LAYER, PARTITION, VERSION, HANDLE) VALUES ('layer', ?, ?, ?)");
    bare.exec("BEGIN");
    for (std::int64_t v = 0; v < VERSIONS; ++v) {
        sqlite3_bind_int64(version, 1, v);
        bare.check(sqlite3_step(version), SQLITE_DONE);
        sqlite3_reset(version);
        for (std::int64_t i = 0; i < PER_VERSION; ++i) {
            const std::string partitionId = id(v * PER_VERSION + i);
            const std::string handle = "h" + std::to_string(v * PER_VERSION + i);
            sqlite3_bind_text(partition, 1, partitionId.data(), static_cast<int>(partitionId.size()), SQLITE_STATIC);
            sqlite3_bind_int64(partition, 2, v);
            sqlite3_bind_text(partition, 3, handle.data(), static_cast<int>(handle.size()), SQLITE_STATIC);
            bare.check(sqlite3_step(partition), SQLITE_DONE);
            sqlite3_reset(partition);
        }
    }
    bare.exec("COMMIT");
}

// The newest row of each partition up to a version, live ones only, with an optional extra condition.
std::string newestRows(const std::string& condition) {
    // The inner query finds the highest version of each partition and the join fetches that row.
    // The handle test stands outside on purpose: if a partition has a handle at version 3 and NULL
    // at version 7, the inner query yields 7 and the outer one drops it, where an inner test would
    // bring version 3 back. condition is pasted in as SQL, so it must be empty or start with "
    // AND".
    return "SELECT p.LAYER, p.PARTITION, p.VERSION, p.HANDLE, p.CHECKSUM, p.CRC, p.SIZE, p.COMPRESSED_SIZE FROM "
           "METADATA_PARTITION p JOIN (SELECT PARTITION, MAX(VERSION) AS M FROM METADATA_PARTITION WHERE LAYER = "
           "'layer' AND VERSION > -1 AND VERSION <= ?" +
           condition +
           " GROUP BY PARTITION) n ON p.PARTITION = n.PARTITION AND p.VERSION = n.M WHERE p.LAYER = 'layer' AND "
           "p.HANDLE IS NOT NULL";
}

// The values travel as the integer benchmark argument and are cast back in ReadPartitions.
enum class ReadKind { Latest, ByIds, ByPart };

void ReadPartitions(benchmark::State& state) {
    const auto kind = static_cast<ReadKind>(state.range(0));
    Folder folder;
    auto database = open(folder.path / "project.db");
    Bare bare(folder.path / "anchor.db");
    database->run<void>([](db::Connection& c) { c.execute(insertLayer); });
    bare.exec(insertLayer);
    MetadataApi api(*database);
    fill(api, bare);
    // At most one of ids and part gets a value, and with neither the whole layer is read.
    // condition must state the same restriction in SQL for the anchor.
    std::optional<std::vector<std::string>> ids;
    std::optional<MetadataApi::Part> part;
    std::string condition;
    std::string name = "whole layer";
    std::size_t expected = VERSIONS * PER_VERSION;
    if (kind == ReadKind::ByIds) {
        ids.emplace();
        condition = " AND PARTITION IN (";
        for (std::int64_t i = 0; i < 1000; ++i) {
            // A stride of 97 spreads the ids over nearly all versions. The last one is 999 * 97 =
            // 96,903, below 100,000, so all 1,000 exist, differ from each other and match the
            // expected count.
            ids->push_back(id(i * 97));
            condition += (i ? ", '" : "'") + id(i * 97) + "'";
        }
        condition += ")";
        name = "1,000 ids";
        expected = 1000;
    } else if (kind == ReadKind::ByPart) {
        // The range is half open, as in the SQL below: p100040000 belongs to it and p100050000
        // does not, which gives 10,000 rows. An inclusive end would give 10,001 and trip the check
        // at the end.
        part = MetadataApi::Part{id(40000), id(50000)};
        condition = " AND PARTITION >= '" + id(40000) + "' AND PARTITION < '" + id(50000) + "'";
        name = "one part";
        expected = 10000;
    }
    const std::string sql = newestRows(condition);
    auto* select = bare.prepare(sql.c_str());
    std::size_t projectRows = 0;
    std::size_t anchorRows = 0;
    rowsRow(
        state, "local metadata read " + name + " of 100,000 partitions vs C API", expected, "partitions/s",
        [&] {
            const auto partitions = api.getPartitions("layer", VERSIONS - 1, ids, part);
            projectRows = partitions.size();
        },
        [&] {
            sqlite3_bind_int64(select, 1, VERSIONS - 1);
            std::size_t n = 0;
            int rc;
            while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
                // Reading each of the 8 columns selected by newestRows makes SQLite deliver the
                // values and not just step over rows. The count has to follow the column list.
                for (int c = 0; c < 8; ++c) benchmark::DoNotOptimize(sqlite3_column_text(select, c));
                ++n;
            }
            // The loop ends on any code other than SQLITE_ROW, so this tells the normal end of the
            // result from an error midway.
            bare.check(rc, SQLITE_DONE);
            sqlite3_reset(select);
            anchorRows = n;
        },
        5, 0.2);
    // The counts are those of the last call on each side. They start at 0, so a side that never
    // ran is reported as well.
    if (projectRows != expected || anchorRows != expected) state.SkipWithError("unexpected row count");
}
BENCHMARK(ReadPartitions)
    ->Arg(static_cast<int>(ReadKind::Latest))
    ->Arg(static_cast<int>(ReadKind::ByIds))
    ->Arg(static_cast<int>(ReadKind::ByPart))
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
