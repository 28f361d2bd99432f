// Local payload storage against the bare C API in the same run: durable blob put and get at 1 KiB, 1 MiB and
// 100 MiB, the project through BlobApi of a catalog database, the anchor through sqlite3_* with one prepared insert
// and select of the same bytes on the same schema and settings; and stream appends of 500 messages per transaction
// through StreamApi against one batched insert of the same rows. Each blob put call writes a new handle and deletes
// it again, on both sides, so the files stay small. Reported, never asserted.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "LocalDbBench.h"
#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/stream/StreamApi.h"

namespace {

namespace db = ostrel::platform::data::local::common::db;
namespace engine = ostrel::platform::data::local::common::db::engine;
namespace ds = ostrel::platform::data::local::dataservice::db;
using ds::CatalogDatabase;

// Layer 'v' takes the blobs and layer 's' the stream messages. The ids recur as literals in the
// statements and calls below.
const char* const insertLayers =
    "INSERT INTO CONFIG_LAYERS (ID, NAME, SUMMARY, DESCRIPTION, CONTENT_TYPE, LAYER_TYPE) VALUES "
    "('v', 'n', 's', 'd', 'application/octet-stream', 'versioned'), "
    "('s', 'n', 's', 'd', 'application/octet-stream', 'stream')";

using Folder = qev_bench::TempFolder;

// The layers are inserted on every open, which also covers the anchor, whose file is made through
// this function. It therefore expects a new file; opening the same one again would insert the two
// rows a second time.
std::shared_ptr<CatalogDatabase> open(const std::filesystem::path& file) {
    auto database = CatalogDatabase::apply(
        engine::ProfileConfig::apply(engine::Engine::SQLite, engine::FileEngineConfig{file.string(), true}));
    database->run<void>([](db::Connection& c) { c.execute(insertLayers); });
    return database;
}

// The anchor: the C API on a catalog file made by the project.
struct Bare : qev_bench::BareSqlite {
    explicit Bare(const std::filesystem::path& file)
        : BareSqlite(file, [](const std::filesystem::path& f) { open(f)->close(); }) {}
};

// A linear congruential generator with a fixed seed, so each run stores the same bytes. Unsigned
// arithmetic wraps modulo 2^32 by definition. The top byte is taken because the low bits of such a
// generator repeat after short periods. The first state is 3554416254, which gives the byte 211.
db::Bytes payload(std::size_t size) {
    db::Bytes bytes(size);
    std::uint32_t state = 12345;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<std::byte>(state >> 24);
    }
    return bytes;
}

void BlobPut(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    Folder folder;
    auto database = open(folder.path / "project.db");
    Bare bare(folder.path / "anchor.db");
    ds::blob::BlobApi blobs(*database);
    auto* insert = bare.prepare("INSERT INTO BLOB_DURABLE_VOLUME (LAYER, HANDLE, DATA) VALUES ('v', 'h', ?)");
    auto* remove = bare.prepare("DELETE FROM BLOB_DURABLE_VOLUME WHERE LAYER = 'v' AND HANDLE = 'h'");
    const auto data = payload(size);
    // The limit is 16 MiB, so of the three sizes only 100 MiB counts as big and gets 3 repetitions
    // and a sample of 0 in place of 9 and 0.05.
    const bool big = size > (1u << 24);
    qev_bench::throughputRow(
        state, "local blob put " + std::to_string(size >> 10) + " KiB vs C API", size,
        [&] {
            // A put that stores nothing would be measured as a very fast one, so it ends the run
            // with an exception. The remove after it lets the next call store the same handle
            // anew.
            if (!blobs.put("v", "h", data)) throw std::runtime_error("not stored");
            blobs.remove("v", "h");
        },
        [&] {
            // The statement still stands where the previous call left it, and SQLite rejects a
            // bind before a reset. On the first call the reset does nothing.
            sqlite3_reset(insert);
            // data outlives all calls, so SQLite can read it in place, and the anchor makes no
            // extra copy of up to 100 MiB.
            sqlite3_bind_blob64(insert, 1, data.data(), data.size(), SQLITE_STATIC);
            // No BEGIN surrounds the two steps, so the insert and the delete each commit by
            // themselves, and the anchor pays for two durable transactions per call.
            bare.step(insert, SQLITE_DONE);
            sqlite3_reset(remove);
            bare.step(remove, SQLITE_DONE);
        },
        big ? 3 : 9, big ? 0.0 : 0.05);
}
BENCHMARK(BlobPut)->Arg(1 << 10)->Arg(1 << 20)->Arg(100 << 20)->Iterations(1)->UseRealTime()->Unit(
    benchmark::kMillisecond);

void BlobGet(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    Folder folder;
    auto database = open(folder.path / "project.db");
    Bare bare(folder.path / "anchor.db");
    ds::blob::BlobApi blobs(*database);
    const auto data = payload(size);
    // The blob is stored once on each side before the measurement, so the callbacks only read.
    blobs.put("v", "h", data);
    auto* insert = bare.prepare("INSERT INTO BLOB_DURABLE_VOLUME (LAYER, HANDLE, DATA) VALUES ('v', 'h', ?)");
    sqlite3_bind_blob64(insert, 1, data.data(), data.size(), SQLITE_STATIC);
    bare.step(insert, SQLITE_DONE);
    auto* select = bare.prepare("SELECT DATA FROM BLOB_DURABLE_VOLUME WHERE LAYER = 'v' AND HANDLE = 'h'");
    std::size_t projectBytes = 0;
    std::size_t anchorBytes = 0;
    const bool big = size > (1u << 24);
    qev_bench::throughputRow(
        state, "local blob get " + std::to_string(size >> 10) + " KiB vs C API", size,
        [&] { projectBytes = blobs.get("v", "h").size(); },
        [&] {
            // The previous call left the SELECT on its row, and only a reset makes the next step
            // start again and return SQLITE_ROW.
            sqlite3_reset(select);
            bare.step(select, SQLITE_ROW);
            // The same work as the project: the bytes copied out of the engine into a buffer of our own.
            const auto* bytes = static_cast<const std::byte*>(sqlite3_column_blob(select, 0));
            // The pointer from sqlite3_column_blob holds only until the statement is stepped or
            // reset, so the bytes are copied out at once.
            db::Bytes copy(bytes, bytes + sqlite3_column_bytes(select, 0));
            anchorBytes = copy.size();
        },
        big ? 3 : 9, big ? 0.0 : 0.05);
    // A wrong size means the two rates do not describe the same work, so the result is rejected.
    // The sizes are those of the last call.
    if (projectBytes != size || anchorBytes != size) state.SkipWithError("wrong sizes read");
}
BENCHMARK(BlobGet)->Arg(1 << 10)->Arg(1 << 20)->Arg(100 << 20)->Iterations(1)->UseRealTime()->Unit(
    benchmark::kMillisecond);

// Messages per call on both sides and the row count of the rate. The title repeats 500 as text.
constexpr int batch = 500;

// Nothing deletes the messages between calls, so both tables grow by 500 rows each time, unlike in
// the blob benchmarks.
void StreamAppend(benchmark::State& state) {
    Folder folder;
    auto database = open(folder.path / "project.db");
    Bare bare(folder.path / "anchor.db");
    ds::stream::StreamApi stream(*database);
    const auto data = payload(256);
    // A fixed time in milliseconds since the epoch, the same number that the anchor binds as
    // TIMESTAMP.
    const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'000));
    std::vector<ds::model::Stream::Partition> messages;
    for (int i = 0; i < batch; ++i) {
        // The partitions are p0 to p499, each with 256 bytes of payload. The size given here and
        // in the anchor's SQL must match payload(256).
        messages.emplace_back("s", "p" + std::to_string(i), std::nullopt, 256, std::nullopt, data, std::nullopt, when,
                              0);
    }
    auto* insert = bare.prepare(
        "INSERT INTO STREAM_PARTITION (LAYER, PARTITION, CHECKSUM, SIZE, COMPRESSED_SIZE, DATA, HANDLE, TIMESTAMP) "
        "VALUES ('s', ?, NULL, 256, NULL, ?, NULL, ?)");
    std::vector<std::string> names;
    // The names are made ahead and kept in the vector, because they are bound without a copy and
    // must still exist when the statement is stepped. This also keeps string building out of the
    // anchor's time.
    for (int i = 0; i < batch; ++i) names.push_back("p" + std::to_string(i));
    qev_bench::rateRow(
        state, "local stream append 500 messages/transaction vs C API", batch,
        qev_bench::RateFormat{"per_s", 1, 1000, "k messages/s"}, [&] { stream.putPartitions("s", messages); },
        [&] {
            // The 500 inserts share one commit, matching the one putPartitions call for the whole
            // list.
            bare.exec("BEGIN");
            for (int i = 0; i < batch; ++i) {
                sqlite3_reset(insert);
                sqlite3_bind_text(insert, 1, names[i].c_str(), static_cast<int>(names[i].size()), SQLITE_STATIC);
                sqlite3_bind_blob(insert, 2, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
                sqlite3_bind_int64(insert, 3, 1'700'000'000'000);
                bare.step(insert, SQLITE_DONE);
            }
            bare.exec("COMMIT");
        });
}
BENCHMARK(StreamAppend)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
