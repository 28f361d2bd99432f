#include <gtest/gtest.h>

#include "LocalDbTestSupport.h"
#include "base/crypto/SecureRandom.h"
#include "platform/data/local/common/db/IndexExtensions.h"
#include "platform/data/local/common/db/Query.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"
#include "platform/data/local/dataservice/db/maintenance/MaintenanceApi.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"

namespace maintenance_test {

using namespace localdb_test;
using ostrel::platform::data::local::common::NoSuchElementException;

namespace {

void blob(ds::CatalogDatabase& database, const std::string& layer, const std::string& handle) {
    exec(database, "INSERT INTO BLOB_DURABLE_VOLUME (LAYER, HANDLE, DATA) VALUES (?, ?, x'01')", {layer, handle});
}

void partition(ds::CatalogDatabase& database, const std::string& layer, const std::string& name,
               const std::optional<std::string>& handle) {
    exec(database, "INSERT OR IGNORE INTO METADATA_VERSION VALUES (0, 1, 1, NULL)");
    exec(database, "INSERT INTO METADATA_PARTITION (LAYER, PARTITION, VERSION, HANDLE) VALUES (?, ?, 0, ?)",
         {layer, name, db::toValue(handle)});
}

void message(ds::CatalogDatabase& database, const std::string& layer, const std::optional<std::string>& handle) {
    exec(database, "INSERT INTO STREAM_PARTITION (LAYER, PARTITION, HANDLE, TIMESTAMP) VALUES (?, 'p', ?, 1)",
         {layer, db::toValue(handle)});
}

void indexLayer(ds::CatalogDatabase& database, const std::string& layer, bool withDefinition) {
    addLayer(database, layer, "index");
    if (withDefinition) {
        exec(database, "INSERT INTO INDEX_DEFINITION (LAYER, NAME, TYPE) VALUES (?, 'f', 'int')", {layer});
    }
    exec(database, "CREATE TABLE " + db::quoteIdentifier(ds::module::indexTableName(layer)) +
                       " (ID VARCHAR(254) NOT NULL PRIMARY KEY, TIMESTAMP TIMESTAMP NOT NULL)");
}

std::int64_t blobs(ds::CatalogDatabase& database, const std::string& layer) {
    return count(database, "SELECT COUNT(*) FROM BLOB_DURABLE_VOLUME WHERE LAYER = ?", {layer});
}

std::int64_t indexes(ds::CatalogDatabase& database) {
    return count(database, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'");
}

}  // namespace

TEST(SoftReset, EmptiesAllButTheKeptTables) {
    TempFolder folder;
    auto database = openFile(folder.file("abc.db"));
    exec(*database, "INSERT INTO CONFIG_INFO VALUES ('n', 's', 'd', NULL)");
    addLayer(*database, "versioned", "versioned");
    addLayer(*database, "stream", "stream");
    indexLayer(*database, "my-index", true);
    blob(*database, "versioned", "h1");
    partition(*database, "versioned", "p1", "h1");
    message(*database, "stream", std::nullopt);
    exec(*database, "INSERT INTO \"INDEX_MY-INDEX_INDEXES\" VALUES ('row', 1)");
    properties(database).put("copy-state", "{}");
    // A table whose name would escape naive quoting: spliced in raw it would empty CONFIG_INFO instead.
    const std::string crafted = "CONFIG_INFO\" --";
    exec(*database, "CREATE TABLE " + db::quoteIdentifier(crafted) + " (A INTEGER)");
    exec(*database, "INSERT INTO " + db::quoteIdentifier(crafted) + " VALUES (1)");
    const std::string dropper = "X\"; DROP TABLE \"CONFIG_LAYERS";
    exec(*database, "CREATE TABLE " + db::quoteIdentifier(dropper) + " (A INTEGER)");
    exec(*database, "INSERT INTO " + db::quoteIdentifier(dropper) + " VALUES (1)");

    for (int round = 0; round < 2; ++round) {
        maintenance(database).softReset();
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM CONFIG_INFO"), 1);
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM CONFIG_LAYERS"), 3);
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DATABASE_SCHEMA_VERSION"), 1);
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM INDEX_DEFINITION"), 1);
        EXPECT_EQ(blobs(*database, "versioned"), 1);
        for (const auto* table : {"METADATA_PARTITION", "METADATA_VERSION", "STREAM_PARTITION", "CUSTOM_PROPERTIES",
                                  "\"INDEX_MY-INDEX_INDEXES\""}) {
            EXPECT_EQ(count(*database, std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
        }
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM " + db::quoteIdentifier(crafted)), 0);
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM " + db::quoteIdentifier(dropper)), 0);
    }
    EXPECT_EQ(properties(database).get("copy-state"), std::nullopt);
}

TEST(SoftReset, EmptyCatalog) {
    auto database = openMemory("reset-empty");
    maintenance(database).softReset();
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DATABASE_SCHEMA_VERSION"), 1);
    database->close();
}

TEST(GarbageCollection, DeletesUnreferencedBlobsPerLayer) {
    TempFolder folder;
    auto database = openFile(folder.file("gc.db"));
    const auto before = indexes(*database);
    EXPECT_EQ(maintenance(database).garbageCollect(), 0);
    EXPECT_EQ(indexes(*database), before);

    addLayer(*database, "volatile", "volatile");
    addLayer(*database, "objects", "objectstore");
    EXPECT_EQ(maintenance(database).garbageCollect(), 0);

    addLayer(*database, "a", "versioned");
    addLayer(*database, "b", "versioned");
    addLayer(*database, "s", "stream");
    indexLayer(*database, "idx", true);
    blob(*database, "a", "shared");   // only layer b refers to it
    blob(*database, "b", "shared");   // referred to by b
    blob(*database, "a", "own");      // referred to by a
    blob(*database, "a", "deleted");  // a row without handle refers to nothing
    blob(*database, "s", "message");  // referred to by a message
    blob(*database, "s", "stale");
    blob(*database, "idx", "row-id");  // referred to by an index row
    blob(*database, "idx", "old-row");
    partition(*database, "b", "p", "shared");
    partition(*database, "a", "p", "own");
    partition(*database, "a", "q", std::nullopt);
    message(*database, "s", "message");
    message(*database, "s", std::nullopt);
    exec(*database, "INSERT INTO INDEX_IDX_INDEXES VALUES ('row-id', 1)");

    const auto withIndexTable = indexes(*database);
    EXPECT_EQ(maintenance(database).garbageCollect(), 4);
    EXPECT_EQ(strings(*database, "SELECT LAYER || '/' || HANDLE FROM BLOB_DURABLE_VOLUME ORDER BY 1"),
              (std::vector<std::string>{"a/own", "b/shared", "idx/row-id", "s/message"}));
    EXPECT_EQ(indexes(*database), withIndexTable);
}

TEST(UnnamedBlobCollection, KeepsWhatAPartitionOrTheOpenPublicationNames) {
    TempFolder folder;
    auto database = openFile(folder.file("c.db"));
    addLayer(*database, "v", "versioned");
    addLayer(*database, "w", "versioned");
    addLayer(*database, "s", "stream");
    ds::metadata::MetadataApi metadata(*database);
    partition(*database, "v", "p1", "committed");
    blob(*database, "v", "committed");
    blob(*database, "v", "orphan-1");
    blob(*database, "v", "orphan-2");
    blob(*database, "w", "orphan-3");
    blob(*database, "s", "stream-orphan");  // stream blobs are the copy tool's to collect
    // The open publication names one blob of "w": the layer is left alone while it is open.
    const auto token = metadata.initPublication({"w"}, {});
    blob(*database, "w", "pending");
    metadata.updatePublication(token, {ds::model::Metadata::Partition("w", "p2", 1, "pending")});
    blob(*database, "w", "uploading");
    ds::maintenance::MaintenanceApi maintenance(*database);
    EXPECT_EQ(maintenance.collectUnnamedBlobs(), 2);
    EXPECT_EQ(strings(*database, "SELECT HANDLE FROM BLOB_DURABLE_VOLUME ORDER BY HANDLE"),
              (std::vector<std::string>{"committed", "orphan-3", "pending", "stream-orphan", "uploading"}));

    // A cancelled publication takes the blobs that nothing names with it.
    metadata.cancelPublication(token);
    EXPECT_EQ(strings(*database, "SELECT HANDLE FROM BLOB_DURABLE_VOLUME ORDER BY HANDLE"),
              (std::vector<std::string>{"committed", "stream-orphan"}));

    // A publication cut off by the next opening (its command was killed) leaves nothing either.
    const auto killed = metadata.initPublication({"v"}, {});
    blob(*database, "v", "left-behind");
    metadata.updatePublication(killed, {ds::model::Metadata::Partition("v", "p3", 1, "left-behind")});
    const auto next = metadata.initPublication({"v"}, {});
    EXPECT_EQ(strings(*database, "SELECT HANDLE FROM BLOB_DURABLE_VOLUME ORDER BY HANDLE"),
              (std::vector<std::string>{"committed", "stream-orphan"}));
    blob(*database, "v", "mine");
    metadata.updatePublication(next, {ds::model::Metadata::Partition("v", "p4", 1, "mine")});
    metadata.submitPublication(next);
    EXPECT_EQ(maintenance.collectUnnamedBlobs(), 0);
    EXPECT_EQ(blobs(*database, "v"), 2);
}

TEST(UnnamedBlobCollection, TakesBlobsKeptInPiecesAndLoosePiecesAtStart) {
    TempFolder folder;
    auto database = openFile(folder.file("pieces.db"));
    addLayer(*database, "v", "versioned");
    ds::blob::BlobApi store(*database);
    const db::Bytes bytes(5000, std::byte{3});
    const auto run = [&] {
        ds::blob::PieceWriter writer(*database);
        writer.write(bytes.data(), bytes.size());
        return writer.finish();
    };
    ASSERT_TRUE(store.putRuns("v", "named", {run()}));
    partition(*database, "v", "p", "named");
    ASSERT_TRUE(store.putRuns("v", "unnamed", {run()}));
    // A run stored but never named, as a writer killed before its blob became visible leaves it.
    const auto loose = run();
    const auto pieces = [&] { return count(*database, "SELECT COUNT(*) FROM BLOB_PIECE"); };
    EXPECT_EQ(pieces(), 3);

    EXPECT_EQ(ds::maintenance::MaintenanceApi(*database).collectUnnamedBlobs(), 2);
    EXPECT_EQ(strings(*database, "SELECT HANDLE FROM BLOB_DURABLE_VOLUME_RUN"), std::vector<std::string>{"named"});
    EXPECT_EQ(pieces(), 1);
    EXPECT_EQ(store.get("v", "named"), bytes);
    // A run whose pieces went is never named.
    EXPECT_ANY_THROW(store.putRuns("v", "late", {loose}));
    EXPECT_FALSE(store.exists("v", "late"));

    // The garbage collection takes unreferenced blobs kept in pieces too.
    ASSERT_TRUE(store.putRuns("v", "unreferenced", {run()}));
    EXPECT_EQ(maintenance(database).garbageCollect(), 1);
    EXPECT_EQ(strings(*database, "SELECT HANDLE FROM BLOB_DURABLE_VOLUME_RUN"), std::vector<std::string>{"named"});
    EXPECT_EQ(pieces(), 1);
}

TEST(GarbageCollection, LargeCollectionInBatches) {
    auto database = openMemory("gc-large");
    addLayer(*database, "layer", "versioned");
    database->run<void>(db::transactionally<void>([](db::Connection& c) {
        for (int i = 0; i < 2500; ++i) {
            c.execute("INSERT INTO BLOB_DURABLE_VOLUME VALUES ('layer', ?, x'00')", {"h" + std::to_string(i)});
        }
    }));
    EXPECT_EQ(maintenance(database).garbageCollect(), 2500);
    EXPECT_EQ(blobs(*database, "layer"), 0);
    database->close();
}

TEST(GarbageCollection, FailureDeletesNothingAndLeavesNoIndex) {
    TempFolder folder;
    auto database = openFile(folder.file("gc.db"));
    addLayer(*database, "a", "versioned");
    blob(*database, "a", "unreferenced");
    indexLayer(*database, "idx", false);
    const auto before = indexes(*database);
    try {
        maintenance(database).garbageCollect();
        FAIL();
    } catch (const NoSuchElementException& e) {
        EXPECT_STREQ(e.what(), "next on empty iterator");
    }
    EXPECT_EQ(blobs(*database, "a"), 1);
    EXPECT_EQ(indexes(*database), before);

    // A layer id that would escape naive quoting of its index table name only names a missing table.
    exec(*database, "DELETE FROM INDEX_DEFINITION");
    exec(*database, "DELETE FROM CONFIG_LAYERS WHERE ID = 'idx'");
    const std::string crafted = "x_INDEXES\" r ON 1=1; --";
    addLayer(*database, crafted, "index");
    exec(*database, "INSERT INTO INDEX_DEFINITION (LAYER, NAME, TYPE) VALUES (?, 'f', 'int')", {crafted});
    EXPECT_THROW(maintenance(database).garbageCollect(), engine::DatabaseException);
    EXPECT_EQ(blobs(*database, "a"), 1);
    EXPECT_EQ(indexes(*database), before);
}

TEST(TemporaryIndex, CreatedAroundTheWorkAndDroppedAfterIt) {
    auto database = openMemory("temp-index");
    const auto& dialect = database->profile();
    EXPECT_EQ(db::IndexExtensions::createIndexStatement(dialect, "n", "METADATA_PARTITION", {"HANDLE"}),
              "CREATE INDEX \"n\" ON \"METADATA_PARTITION\" (\"HANDLE\")");
    EXPECT_EQ(db::IndexExtensions::dropIndexStatement(dialect, "n"), "DROP INDEX \"n\"");
    const auto before = indexes(*database);
    auto inside = database->run(db::IndexExtensions::withTemporaryIndex<std::int64_t>(
        dialect, "METADATA_PARTITION", {"LAYER", "HANDLE"}, [](db::Connection& c) {
            std::int64_t n = 0;
            c.query("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'", {},
                    [&](SQLite::Statement& row) { n = row.getColumn(0).getInt64(); });
            return n;
        }));
    EXPECT_EQ(inside, before + 1);
    EXPECT_EQ(indexes(*database), before);
    EXPECT_THROW(
        database->run(db::IndexExtensions::withTemporaryIndex<void>(
            dialect, "METADATA_PARTITION", {"HANDLE"}, [](db::Connection&) { throw std::runtime_error("w"); })),
        std::runtime_error);
    EXPECT_EQ(indexes(*database), before);
    const auto uuid = base::crypto::randomUuid();
    EXPECT_EQ(uuid.size(), 36u);
    EXPECT_EQ(uuid[14], '4');
    EXPECT_EQ(uuid.find_first_not_of("0123456789abcdef-"), std::string::npos);
    database->close();
}

}  // namespace maintenance_test
