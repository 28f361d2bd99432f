#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "LocalDbTestSupport.h"
#include "base/crypto/SecureRandom.h"
#include "base/runtime/Source.h"
#include "platform/data/local/common/db/IndexExtensions.h"
#include "platform/data/local/common/db/Query.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/blob/RetiredRows.h"
#include "platform/data/local/dataservice/db/blob/RunWriters.h"
#include "platform/data/local/dataservice/db/blob/VolatileBlobApi.h"
#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"
#include "platform/data/local/dataservice/db/maintenance/MaintenanceApi.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/db/module/CatalogSchema.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByIdApi.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByKeyApi.h"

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
    addLayer(*database, "volatile", "volatile");
    indexLayer(*database, "my-index", true);
    // A volatile blob kept in pieces: its pieces go with it, though the table of pieces is kept.
    ds::blob::VolatileBlobApi(*database).put("volatile", "big", db::Bytes(ds::blob::PieceBytes + 1));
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
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM CONFIG_LAYERS"), 4);
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DATABASE_SCHEMA_VERSION"), 1);
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM INDEX_DEFINITION"), 1);
        EXPECT_EQ(blobs(*database, "versioned"), 1);
        for (const auto* table : {"METADATA_PARTITION", "METADATA_VERSION", "STREAM_PARTITION", "CUSTOM_PROPERTIES",
                                  "\"INDEX_MY-INDEX_INDEXES\"", "BLOB_VOLATILE_VOLUME_RUN", "BLOB_PIECE"}) {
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

// Records the blob as unnamed since `hoursAgo` hours: the collection's clock is the system's.
void unnamedSince(ds::CatalogDatabase& database, const std::string& handle, int hoursAgo) {
    exec(database, "UPDATE BLOB_DURABLE_UNNAMED SET RECORDED = RECORDED - ? WHERE HANDLE = ?",
         {std::int64_t{hoursAgo} * 3600000, handle});
}

std::vector<std::string> durableHandles(ds::CatalogDatabase& database) {
    return strings(
        database, "SELECT HANDLE FROM BLOB_DURABLE_VOLUME UNION SELECT HANDLE FROM BLOB_DURABLE_VOLUME_RUN ORDER BY 1");
}

// A blob that a PUT acknowledged stays until nothing has named it for the retention: neither a start, nor a second
// publication opened over an open one, nor a cancel takes it before.
TEST(UnnamedBlobCollection, TakesOnlyWhatNothingNamedForTheRetention) {
    TempFolder folder;
    auto database = openFile(folder.file("c.db"));
    addLayer(*database, "v", "versioned");
    addLayer(*database, "s", "stream");
    ds::metadata::MetadataApi metadata(*database);
    ds::maintenance::MaintenanceApi maintenance(*database);
    partition(*database, "v", "p1", "committed");
    blob(*database, "v", "committed");
    blob(*database, "v", "fresh");
    blob(*database, "v", "old");
    blob(*database, "s", "stream-orphan");  // stream blobs are the copy tool's to collect
    unnamedSince(*database, "committed", 30);
    unnamedSince(*database, "old", 25);
    unnamedSince(*database, "stream-orphan", 30);
    EXPECT_EQ(maintenance.collectUnnamedBlobs(), 1);
    EXPECT_EQ(durableHandles(*database), (std::vector<std::string>{"committed", "fresh", "stream-orphan"}));

    // The open publication names an old blob: kept while it is open; a cut-off publication, or a cancelled one,
    // leaves the blobs it named unnamed from then on, for a whole retention again.
    blob(*database, "v", "pending");
    unnamedSince(*database, "pending", 30);
    auto token = metadata.initPublication({"v"}, {});
    metadata.updatePublication(token, {ds::model::Metadata::Partition("v", "p2", 1, "pending")});
    EXPECT_EQ(maintenance.collectUnnamedBlobs(), 0);
    token = metadata.initPublication({"v"}, {});
    metadata.updatePublication(token, {ds::model::Metadata::Partition("v", "p2", 1, "pending")});
    metadata.cancelPublication(token);
    EXPECT_EQ(maintenance.collectUnnamedBlobs(), 0);
    EXPECT_EQ(maintenance.collectUnnamedBlobs(std::chrono::hours(1)), 0);
    EXPECT_EQ(durableHandles(*database), (std::vector<std::string>{"committed", "fresh", "pending", "stream-orphan"}));
    // With no retention, whatever nothing names goes at once.
    EXPECT_EQ(maintenance.collectUnnamedBlobs(std::chrono::milliseconds(0)), 2);
    EXPECT_EQ(durableHandles(*database), (std::vector<std::string>{"committed", "stream-orphan"}));

    // A committed blob is never taken, however old its record.
    blob(*database, "v", "mine");
    unnamedSince(*database, "mine", 30);
    token = metadata.initPublication({"v"}, {});
    metadata.updatePublication(token, {ds::model::Metadata::Partition("v", "p4", 1, "mine")});
    metadata.submitPublication(token);
    EXPECT_EQ(maintenance.collectUnnamedBlobs(std::chrono::milliseconds(0)), 0);
    EXPECT_EQ(blobs(*database, "v"), 2);
}

// With no record old enough, nothing goes, and the rows of a layer that is gone still do.
TEST(UnnamedBlobCollection, RecentRecordsStayAndRowsOfGoneLayersGo) {
    TempFolder folder;
    auto database = openFile(folder.file("recent.db"));
    addLayer(*database, "v", "versioned");
    blob(*database, "v", "fresh");
    exec(*database, "INSERT INTO BLOB_DURABLE_UNNAMED (LAYER, HANDLE, RECORDED) VALUES ('gone', 'h', " +
                        ds::module::sqlNowMillis() + ")");
    EXPECT_EQ(ds::maintenance::MaintenanceApi(*database).collectUnnamedBlobs(), 0);
    EXPECT_EQ(durableHandles(*database), std::vector<std::string>{"fresh"});
    EXPECT_EQ(strings(*database, "SELECT LAYER || '/' || HANDLE FROM BLOB_DURABLE_UNNAMED"),
              std::vector<std::string>{"v/fresh"});
}

// A run of pieces written by a process that ended: a file and its pieces as a killed writer leaves them.
void deadWritersRun(ds::CatalogDatabase& database, const std::string& run, std::int64_t piece) {
    exec(database, "INSERT INTO BLOB_PIECE (RUN, PIECE, DATA) VALUES (?, ?, x'0102')", {run, piece});
}

TEST(UnnamedBlobCollection, TakesBlobsKeptInPiecesAndThePiecesOfGoneWritersAtStart) {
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
    // A run of this process stored but not named yet (a part of an upload under way): its writer lives.
    const auto live = run();
    ASSERT_NE(live.id.find('/'), std::string::npos) << live.id;
    // Runs of a writer that ended, of an earlier build (no writer: kept, nothing tells whether it lives), and of a
    // writer whose lock file nobody holds.
    deadWritersRun(*database, "ended-writer/run-1", 0);
    deadWritersRun(*database, "ended-writer/run-1", 1);
    deadWritersRun(*database, "run-without-writer", 0);
    const auto writers = folder.path() / ds::blob::RunWriters::WritersFolder;
    writeFile((writers / "unheld.lock").string(), "");
    deadWritersRun(*database, "unheld/run-2", 0);
    const auto pieces = [&] { return count(*database, "SELECT COUNT(*) FROM BLOB_PIECE"); };
    EXPECT_EQ(pieces(), 7);

    EXPECT_EQ(ds::maintenance::MaintenanceApi(*database).collectUnnamedBlobs(std::chrono::milliseconds(0)), 3);
    EXPECT_EQ(strings(*database, "SELECT HANDLE FROM BLOB_DURABLE_VOLUME_RUN"), std::vector<std::string>{"named"});
    auto kept = std::vector<std::string>{strings(*database, "SELECT RUN FROM BLOB_DURABLE_VOLUME_RUN")[0], live.id,
                                         "run-without-writer"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(strings(*database, "SELECT RUN FROM BLOB_PIECE ORDER BY 1"), kept);
    EXPECT_EQ(store.get("v", "named"), bytes);
    // The live run is still whole and can be named.
    EXPECT_TRUE(store.putRuns("v", "late", {live}));
    EXPECT_EQ(store.get("v", "late"), bytes);
    // The lock files of gone writers go at a start; this process's own stays.
    const auto own = writers / (*ds::blob::RunWriters::writerOf(live.id) + ".lock");
    ASSERT_TRUE(std::filesystem::exists(own));
    ds::blob::RunWriters::sweepGoneWriters(folder.path());
    EXPECT_FALSE(std::filesystem::exists(writers / "unheld.lock"));
    EXPECT_TRUE(std::filesystem::exists(own));

    // A piece stored after its run was collected records the run again: it is collected next time, never kept.
    deadWritersRun(*database, "ended-writer/run-1", 2);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE_OPEN_RUN WHERE RUN = 'ended-writer/run-1'"), 1);
    EXPECT_EQ(ds::maintenance::MaintenanceApi(*database).collectUnnamedBlobs(), 1);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE WHERE RUN = 'ended-writer/run-1'"), 0);

    // The garbage collection takes unreferenced blobs kept in pieces too.
    ASSERT_TRUE(store.putRuns("v", "unreferenced", {run()}));
    EXPECT_EQ(maintenance(database).garbageCollect(), 2);
    EXPECT_EQ(strings(*database, "SELECT HANDLE FROM BLOB_DURABLE_VOLUME_RUN"), std::vector<std::string>{"named"});
    EXPECT_EQ(pieces(), 2);
}

std::int64_t nowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// What was kept for readers whose process ended goes at a start with their records; a reader of this process keeps
// what it reads, and a reader whose writer nothing tells about keeps it until the upload expiry has passed.
TEST(ReaderCollection, WhatWasKeptForGoneReadersGoesWithThem) {
    TempFolder folder;
    auto database = openFile(folder.file("readers.db"));
    addLayer(*database, "v", "versioned");
    addLayer(*database, "o", "objectstore");
    ds::blob::BlobApi store(*database);
    ds::objectstore::BlobByIdApi byId(*database);
    ds::objectstore::BlobByKeyApi objects(*database, byId);
    const db::Bytes bytes(3 * ds::blob::PieceBytes, std::byte{3});
    const auto storeBlob = [&](const std::string& handle) {
        ds::blob::PieceWriter writer(*database);
        writer.write(bytes.data(), bytes.size());
        ASSERT_TRUE(store.putRuns("v", handle, {writer.finish()}));
    };
    // Each blob and object has one reader: of this process (a read under way), of a process that ended, and of a
    // writer that nothing tells about; then it is removed.
    const std::vector<std::string> readers{"", "ended-writer/read", "reader-without-writer"};
    std::vector<base::runtime::SourcePtr> live;
    for (std::size_t i = 0; i < readers.size(); ++i) {
        const auto name = "b" + std::to_string(i);
        storeBlob(name);
        objects.put("o", name, bytes, "text/plain", std::nullopt, std::nullopt);
        if (readers[i].empty()) {
            live.push_back(std::move(store.open("v", name)->second));
            live.push_back(objects.get("o", name));
        } else {
            exec(*database,
                 "INSERT INTO BLOB_PIECE_READER (RUN, READER, STARTED) SELECT RUN, ?, ? FROM "
                 "BLOB_DURABLE_VOLUME_RUN WHERE HANDLE = ?",
                 {readers[i], nowMillis(), name});
            exec(*database,
                 "INSERT INTO DURABLE_VOLUME_PART_READER (LAYER, ID, READER, STARTED) SELECT LAYER, BLOB_ID, ?, ? "
                 "FROM METADATA_OBJECT WHERE KEY = ?",
                 {readers[i], nowMillis(), name});
        }
        EXPECT_TRUE(store.remove("v", name));
        objects.remove("o", name);
    }
    const auto kept = [&] {
        return std::make_pair(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE") / 3,
                              count(*database, "SELECT COUNT(*) FROM BLOB_PIECE_KEPT") +
                                  count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_KEPT"));
    };
    EXPECT_EQ(kept(), std::make_pair(std::int64_t{3}, std::int64_t{6}));

    ds::maintenance::MaintenanceApi maintenance(*database);
    EXPECT_EQ(maintenance.collectUnnamedBlobs(), 2);
    EXPECT_EQ(kept(), std::make_pair(std::int64_t{2}, std::int64_t{4}));
    const std::chrono::milliseconds expiry = std::chrono::hours(2);
    const auto startAt = [&](std::int64_t at) {
        const auto collected = database->write<std::int32_t>(
            [&](db::Connection& connection) { return maintenance.collectGoneReaders(expiry, at)(connection); });
        database->retired().settle();
        return collected;
    };
    EXPECT_EQ(startAt(nowMillis() + expiry.count() - 60000), 0);
    EXPECT_EQ(startAt(nowMillis() + expiry.count() + 60000), 2);
    EXPECT_EQ(kept(), std::make_pair(std::int64_t{1}, std::int64_t{2}));
    // The reads under way are whole, and what was kept for them goes once they ended, on the catalog's collecting
    // thread.
    for (const auto& source : live) EXPECT_EQ(base::runtime::readAll(*source), bytes);
    live.clear();
    database->retired().settle();
    EXPECT_TRUE(store.put("v", "after", db::Bytes(1, std::byte{1})));
    EXPECT_EQ(kept(), std::make_pair(std::int64_t{0}, std::int64_t{0}));
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART") +
                  count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_RETIRED"),
              0);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE_READER") +
                  count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_READER"),
              0);
}

// Parts of an object upload that a writer which has ended stored: its own (as a cut-off process leaves them) and one
// whose lock file nobody holds; or, without a writer, an earlier build's.
void deadWritersParts(ds::CatalogDatabase& database, const std::string& id, const std::optional<std::string>& writer,
                      std::size_t bytes = 2) {
    for (std::int64_t part = 1; part <= 2; ++part) {
        exec(database, "INSERT INTO DURABLE_VOLUME_PART (LAYER, ID, PART_NUMBER, PART_DATA) VALUES ('o', ?, ?, ?)",
             {id, part, db::Bytes(bytes, std::byte{7})});
    }
    exec(database, "UPDATE DURABLE_VOLUME_OPEN_UPLOAD SET WRITER = ? WHERE LAYER = 'o' AND ID = ?",
         {db::toValue(writer), id});
}

TEST(LoosePartCollection, TakesThePartsOfUploadsWhoseWriterIsGoneAndReusesTheirPages) {
    TempFolder folder;
    auto database = openFile(folder.file("objects.db"));
    addLayer(*database, "o", "objectstore");
    ds::objectstore::BlobByIdApi byId(*database);
    ds::objectstore::BlobByKeyApi objects(*database, byId);
    const db::Bytes bytes(5000, std::byte{3});
    objects.put("o", "whole", bytes, "text/plain", std::nullopt, std::nullopt);
    const auto completed = objects.startMultiPartUpload("o", "completed", "text/plain", std::nullopt, std::nullopt);
    objects.uploadPart(completed, 1, bytes);
    objects.completeMultiPartUpload(completed, std::nullopt);
    // An upload of this process under way: its writer lives.
    const auto live = objects.startMultiPartUpload("o", "live", "text/plain", std::nullopt, std::nullopt);
    objects.uploadPart(live, 1, bytes);
    const auto writers = folder.path() / ds::blob::RunWriters::WritersFolder;
    writeFile((writers / "unheld.lock").string(), "");
    deadWritersParts(*database, "ended", std::string("ended-writer"));
    deadWritersParts(*database, "unheld", std::string("unheld"));
    const auto uploads = [&] { return strings(*database, "SELECT ID FROM DURABLE_VOLUME_OPEN_UPLOAD ORDER BY 1"); };
    const auto liveId = strings(*database, "SELECT ID FROM DURABLE_VOLUME_OPEN_UPLOAD WHERE WRITER = ?",
                                {*ds::blob::RunWriters::writerFor(*database)});
    ASSERT_EQ(liveId.size(), 1u);
    EXPECT_EQ(uploads().size(), 3u);
    // A record left naming a complete blob: the collection forgets it and keeps the blob.
    const auto wholeId = strings(*database, "SELECT BLOB_ID FROM METADATA_OBJECT WHERE KEY = 'whole'").at(0);
    exec(*database, "INSERT INTO DURABLE_VOLUME_OPEN_UPLOAD (LAYER, ID, WRITER) VALUES ('o', ?, 'ended-writer')",
         {wholeId});

    EXPECT_EQ(ds::maintenance::MaintenanceApi(*database).collectUnnamedBlobs(), 3);
    EXPECT_EQ(uploads(), liveId);
    EXPECT_EQ(count(*database,
                    "SELECT COUNT(*) FROM DURABLE_VOLUME_PART p WHERE p.ID <> ? AND NOT EXISTS (SELECT 1 FROM "
                    "METADATA_OBJECT o WHERE o.LAYER = p.LAYER AND o.BLOB_ID = p.ID)",
                    {liveId[0]}),
              0);
    EXPECT_EQ(base::runtime::readAll(*objects.get("o", "whole")), bytes);
    EXPECT_EQ(base::runtime::readAll(*objects.get("o", "completed")), bytes);
    // The live upload is whole and completes; a completed blob is no upload.
    objects.uploadPart(live, 2, bytes);
    objects.completeMultiPartUpload(live, std::nullopt);
    EXPECT_EQ(objects.getMetadata("o", "live").size, 10000);
    EXPECT_TRUE(uploads().empty());

    // A cancelled upload is no upload either; repeated cut-off uploads reuse the pages that collected ones freed.
    const auto cancelled = objects.startMultiPartUpload("o", "cancelled", "text/plain", std::nullopt, std::nullopt);
    objects.uploadPart(cancelled, 1, bytes);
    objects.cancelMultiPartUpload(cancelled);
    EXPECT_TRUE(uploads().empty());
    const auto pages = [&] { return count(*database, "PRAGMA page_count"); };
    std::int64_t first = 0;
    for (int round = 0; round < 3; ++round) {
        deadWritersParts(*database, "cut-" + std::to_string(round), std::string("ended-writer"), 1u << 20);
        EXPECT_EQ(ds::maintenance::MaintenanceApi(*database).collectUnnamedBlobs(), 1);
        if (round == 0) first = pages();
    }
    EXPECT_LE(pages(), first + first / 10);
}

// The loose pieces and parts that a start at `at` (milliseconds since the epoch) collects with an upload expiry of
// LooseExpiry: how many runs and uploads went.
const std::chrono::milliseconds LooseExpiry = std::chrono::hours(2);
std::int32_t looseCollectionAt(ds::CatalogDatabase& database, std::int64_t at) {
    ds::maintenance::MaintenanceApi maintenance(database);
    return database.write<std::int32_t>([&](db::Connection& connection) {
        return maintenance.collectLoosePieces(LooseExpiry, at)(connection) +
               maintenance.collectLooseParts(LooseExpiry, at)(connection);
    });
}

// What a writer that nothing tells about leaves, as it is written in the file: the parts of uploads whose record has
// no writer (an earlier build's), an empty one or one that names no lock file, and runs named without a writer;
// some without a time, as the triggers of a build that kept none record them. Their writer may be alive: a start
// keeps them, and a start once nothing was written to them for the upload expiry takes them.
TEST(LoosePartCollection, UploadsAndRunsOfUnknownWritersStayUntilTheyExpire) {
    TempFolder folder;
    auto database = openFile(folder.file("unknown.db"));
    addLayer(*database, "o", "objectstore");
    deadWritersParts(*database, "no-writer", std::nullopt);
    deadWritersParts(*database, "empty-writer", std::string(""));
    deadWritersParts(*database, "not-a-name", std::string("../unheld"));
    deadWritersRun(*database, "run-without-writer", 0);
    deadWritersRun(*database, "untimed-run", 0);
    deadWritersRun(*database, "untimed-run", 1);
    exec(*database, "UPDATE DURABLE_VOLUME_OPEN_UPLOAD SET WRITTEN = NULL WHERE ID <> 'no-writer'");
    exec(*database, "UPDATE BLOB_PIECE_OPEN_RUN SET WRITTEN = NULL WHERE RUN = 'untimed-run'");
    const auto stored = [&] {
        return std::make_pair(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART"),
                              count(*database, "SELECT COUNT(*) FROM BLOB_PIECE"));
    };
    ASSERT_EQ(stored(), std::make_pair(std::int64_t{6}, std::int64_t{3}));
    const auto now = nowMillis();

    ds::maintenance::MaintenanceApi maintenance(*database);
    EXPECT_EQ(maintenance.collectUnnamedBlobs(), 0);
    EXPECT_EQ(stored(), std::make_pair(std::int64_t{6}, std::int64_t{3}));
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_OPEN_UPLOAD WHERE WRITTEN IS NULL") +
                  count(*database, "SELECT COUNT(*) FROM BLOB_PIECE_OPEN_RUN WHERE WRITTEN IS NULL"),
              0);
    // Later starts: a minute before the expiry since the latest write or the first start that saw them, and a
    // minute after.
    const auto startAt = [&](std::int64_t at) { return looseCollectionAt(*database, at); };
    EXPECT_EQ(startAt(now + LooseExpiry.count() - 60000), 0);
    EXPECT_EQ(stored(), std::make_pair(std::int64_t{6}, std::int64_t{3}));
    EXPECT_EQ(startAt(now + LooseExpiry.count() + 60000), 5);
    EXPECT_EQ(stored(), std::make_pair(std::int64_t{0}, std::int64_t{0}));
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_OPEN_UPLOAD"), 0);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE_OPEN_RUN"), 0);
}

// A writer that nothing tells about is alive while it writes: a part or piece that it writes after the first start
// that saw its upload or run moves the expiry on. A start past the expiry of the first write keeps the upload or run,
// one past the expiry of the latest takes it.
TEST(LoosePartCollection, AnUnknownWritersLaterWriteKeepsItsUploadOrRun) {
    struct Case {
        std::string name;
        std::string record;                                             // the table of its open record
        std::function<void(ds::CatalogDatabase&, std::int64_t)> write;  // writes its part or piece of this number
    };
    const std::vector<Case> cases = {
        {"upload", "DURABLE_VOLUME_OPEN_UPLOAD",
         [](ds::CatalogDatabase& database, std::int64_t number) {
             exec(database,
                  "INSERT INTO DURABLE_VOLUME_PART (LAYER, ID, PART_NUMBER, PART_DATA) VALUES ('o', 'late', ?, x'07')",
                  {number});
         }},
        {"run", "BLOB_PIECE_OPEN_RUN",
         [](ds::CatalogDatabase& database, std::int64_t number) { deadWritersRun(database, "late", number - 1); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TempFolder folder;
        auto database = openFile(folder.file("late.db"));
        addLayer(*database, "o", "objectstore");
        test.write(*database, 1);
        EXPECT_EQ(ds::maintenance::MaintenanceApi(*database).collectUnnamedBlobs(), 0);
        // As if the first write and that start were an hour ago; now it writes again.
        exec(*database, "UPDATE " + test.record + " SET WRITTEN = WRITTEN - 3600000");
        const auto first = count(*database, "SELECT WRITTEN FROM " + test.record);
        test.write(*database, 2);
        const auto latest = nowMillis();
        const auto open = [&] { return count(*database, "SELECT COUNT(*) FROM " + test.record); };

        EXPECT_EQ(looseCollectionAt(*database, first + LooseExpiry.count() + 60000), 0);
        EXPECT_EQ(open(), 1);
        EXPECT_EQ(looseCollectionAt(*database, latest + LooseExpiry.count() + 60000), 1);
        EXPECT_EQ(open(), 0);
    }
}

// The parts of complete blobs by id that no object names and nothing holds, as a server of an earlier build sharing
// the file leaves them (it drops the note of a retired blob, say): a start deletes them, whether they were left
// before the file recorded the blobs that objects stop naming or after. It keeps the parts of objects, of uploads,
// and those that a kept row, an open upload's record, a reader recorded by an earlier build or a reader of this
// process holds; what a reader held goes at a start after the reader ended.
TEST(UnnamedPartCollection, TakesTheCompleteBlobsThatNothingNamesOrHolds) {
    TempFolder folder;
    const auto path = folder.file("unnamed.db");
    auto database = openFile(path);
    addLayer(*database, "o", "objectstore");
    const db::Bytes small(100, std::byte{5});
    const db::Bytes large(2 * ds::blob::PieceBytes, std::byte{6});
    const auto blobOf = [&](const std::string& key) {
        return strings(*database, "SELECT BLOB_ID FROM METADATA_OBJECT WHERE LAYER = 'o' AND KEY = ?", {key}).at(0);
    };
    // As an earlier build drops an object's row and leaves its parts: the blob's id.
    const auto unname = [&](const std::string& key) {
        auto id = blobOf(key);
        exec(*database, "DELETE FROM METADATA_OBJECT WHERE LAYER = 'o' AND KEY = ?", {key});
        return id;
    };
    const auto parts = [&](const std::string& id) {
        return count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART WHERE LAYER = 'o' AND ID = ?", {id});
    };

    // Left in a file of a build without the record of unnamed parts, which this one then opens.
    for (const auto& name : strings(*database,
                                    "SELECT name FROM sqlite_master WHERE type = 'trigger' AND sql LIKE "
                                    "'%DURABLE_VOLUME_PART_UNNAMED%'")) {
        exec(*database, "DROP TRIGGER " + db::quoteIdentifier(name));
    }
    exec(*database, "DROP TABLE IF EXISTS DURABLE_VOLUME_PART_UNNAMED");
    {
        ds::objectstore::BlobByIdApi byId(*database);
        ds::objectstore::BlobByKeyApi(*database, byId)
            .put("o", "earlier", small, "text/plain", std::nullopt, std::nullopt);
    }
    const auto earlier = unname("earlier");
    database->close();
    database = openFile(path);

    ds::objectstore::BlobByIdApi byId(*database);
    ds::objectstore::BlobByKeyApi objects(*database, byId);
    const auto writer = *ds::blob::RunWriters::writerFor(*database);
    std::vector<base::runtime::SourcePtr> reads;
    const auto put = [&](const std::string& key, const db::Bytes& bytes) {
        objects.put("o", key, bytes, "text/plain", std::nullopt, std::nullopt);
    };
    struct Case {
        std::string key;
        bool stays;       // through a start while what holds it lasts
        bool staysAfter;  // through a start after its readers ended
        // Leaves the object's blob as the case has it: its id.
        std::function<std::string(const std::string& key)> make;
    };
    const std::vector<Case> cases = {
        {"named", true, true,
         [&](const std::string& key) {
             put(key, small);
             return blobOf(key);
         }},
        {"earlier", false, false, [&](const std::string&) { return earlier; }},
        {"unnamed", false, false,
         [&](const std::string& key) {
             put(key, small);
             return unname(key);
         }},
        // More parts than one transaction deletes.
        {"unnamed-in-parts", false, false,
         [&](const std::string& key) {
             const auto upload = objects.startMultiPartUpload("o", key, "text/plain", std::nullopt, std::nullopt);
             for (std::int32_t part = 1; part <= 40; ++part) objects.uploadPart(upload, part, small);
             objects.completeMultiPartUpload(upload, std::nullopt);
             return unname(key);
         }},
        // Removed while this process reads it: a kept row notes it, and the read holds it.
        {"kept", true, false,
         [&](const std::string& key) {
             put(key, large);
             reads.push_back(objects.get("o", key));
             auto id = blobOf(key);
             objects.remove("o", key);
             return id;
         }},
        {"read-here", true, false,
         [&](const std::string& key) {
             put(key, large);
             reads.push_back(objects.get("o", key));
             return unname(key);
         }},
        // Read by a reader of an earlier build that runs in this process, recorded in the file until it ends.
        {"recorded-reader", true, false,
         [&](const std::string& key) {
             put(key, small);
             exec(*database,
                  "INSERT INTO DURABLE_VOLUME_PART_READER (LAYER, ID, READER, STARTED) SELECT LAYER, BLOB_ID, ?, ? "
                  "FROM METADATA_OBJECT WHERE KEY = ?",
                  {writer + "/read", nowMillis(), key});
             return unname(key);
         }},
        // A complete blob whose record of an open upload names a live writer.
        {"open-record", true, true,
         [&](const std::string& key) {
             put(key, small);
             exec(*database,
                  "INSERT INTO DURABLE_VOLUME_OPEN_UPLOAD (LAYER, ID, WRITER) SELECT LAYER, BLOB_ID, ? FROM "
                  "METADATA_OBJECT WHERE KEY = ?",
                  {writer, key});
             return unname(key);
         }},
    };
    std::map<std::string, std::string> ids;
    for (const auto& test : cases) {
        ids[test.key] = test.make(test.key);
        ASSERT_GT(parts(ids[test.key]), 0) << test.key;
    }
    // An upload under way, not complete: the collection of uploads looks after it.
    const auto upload = objects.startMultiPartUpload("o", "uploading", "text/plain", std::nullopt, std::nullopt);
    objects.uploadPart(upload, 1, small);
    const auto uploading =
        strings(*database, "SELECT ID FROM DURABLE_VOLUME_OPEN_UPLOAD WHERE WRITER = ? AND ID NOT IN (?)",
                {writer, ids.at("open-record")})
            .at(0);

    // Beside retired rows (the kept case), the start's pass over the record runs on the catalog's thread once that
    // has collected what it may.
    ds::maintenance::MaintenanceApi maintenance(*database);
    maintenance.collectUnnamedBlobs();
    database->retired().settle();
    for (const auto& test : cases) EXPECT_EQ(parts(ids.at(test.key)) > 0, test.stays) << test.key;
    EXPECT_EQ(parts(uploading), 1);
    EXPECT_EQ(base::runtime::readAll(*objects.get("o", "named")), small);

    for (const auto& read : reads) EXPECT_EQ(base::runtime::readAll(*read), large);
    reads.clear();
    exec(*database, "DELETE FROM DURABLE_VOLUME_PART_READER");
    maintenance.collectUnnamedBlobs();
    database->retired().settle();
    for (const auto& test : cases) EXPECT_EQ(parts(ids.at(test.key)) > 0, test.staysAfter) << test.key;
    objects.uploadPart(upload, 2, small);
    objects.completeMultiPartUpload(upload, std::nullopt);
    EXPECT_EQ(objects.getMetadata("o", "uploading").size, 200);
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
