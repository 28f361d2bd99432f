/*
 * Fills real catalog databases with hundreds or thousands of committed partitions, writes to them
 * through the blob, metadata and maintenance APIs or by plain SQL, and counts rows to see what the
 * record of unnamed blobs holds and what a collection takes away. The helpers set up the state and
 * read the tables back, so the expectations rest on stored rows as well as on what the APIs
 * return. Two tests age a file first: they strip tables, columns or triggers inside an inner
 * scope, open the path again for the upgrade to run, and open it once more to show that nothing
 * further changes. The last one checks a query plan instead of rows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "LocalDbTestSupport.h"
#include "platform/data/local/common/db/Query.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/maintenance/MaintenanceApi.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/db/module/CatalogSchema.h"

namespace large_catalog_test {

using namespace localdb_test;

namespace {

using ds::model::Metadata;

// The collections of these tests take whatever nothing names now.
constexpr std::chrono::milliseconds noRetention{0};

// `partitions` committed partitions of layer "v" in version 0, each naming a blob of its own, written in one
// transaction as a large publication's commit leaves them.
void committedLayer(ds::CatalogDatabase& database, int partitions) {
    addLayer(database, "v", "versioned");
    database.run<void>(db::transactionally<void>([partitions](db::Connection& c) {
        c.execute("INSERT INTO METADATA_VERSION VALUES (0, 1, 1, NULL)");
        for (int i = 0; i < partitions; ++i) {
            const std::string handle = "named-" + std::to_string(i);
            // These rows bypass BlobApi, and each blob goes in before the partition that names it,
            // so the record still has to be cleared of them below.
            c.execute("INSERT INTO BLOB_DURABLE_VOLUME (LAYER, HANDLE, DATA) VALUES ('v', ?, x'01')", {handle});
            c.execute("INSERT INTO METADATA_PARTITION (LAYER, PARTITION, VERSION, HANDLE) VALUES ('v', ?, 0, ?)",
                      {"p" + std::to_string(i), handle});
        }
        // Runs on the same connection inside the open transaction, so the rows of the now named
        // blobs leave the record together with the commit. The tests rely on this: they expect an
        // empty record right after this helper.
        ds::maintenance::MaintenanceApi::forgetNamedBlobs("v")(c);
    }));
}

// Adds up unnamed blobs and open runs of pieces. A blob put through putRuns counts once, as an
// unnamed blob, because its run is no longer open by then. Open uploads of objects are not part of
// the sum.
std::int64_t recorded(ds::CatalogDatabase& database) {
    return count(database, "SELECT COUNT(*) FROM BLOB_DURABLE_UNNAMED") +
           count(database, "SELECT COUNT(*) FROM BLOB_PIECE_OPEN_RUN");
}

// Finds blobs stored whole and blobs stored as runs. UNION drops duplicates and the order covers
// both halves, so expected lists must be sorted. The "named-" blobs of committedLayer are left
// out; tests count those separately.
std::vector<std::string> handlesOf(ds::CatalogDatabase& database, const std::string& layer) {
    return strings(database,
                   "SELECT HANDLE FROM BLOB_DURABLE_VOLUME WHERE LAYER = ? AND HANDLE NOT LIKE 'named-%' UNION SELECT "
                   "HANDLE FROM BLOB_DURABLE_VOLUME_RUN WHERE LAYER = ? ORDER BY 1",
                   {layer, layer});
}

db::Bytes bytes(std::size_t size) {
    return db::Bytes(size, std::byte{7});
}

// The run has to be finished before the writer goes out of scope: a writer destroyed without
// finish() takes its pieces with it, as the discarded run case below expects.
ds::blob::PieceRun run(ds::CatalogDatabase& database) {
    ds::blob::PieceWriter writer(database);
    const auto data = bytes(3000);
    writer.write(data.data(), data.size());
    return writer.finish();
}

}  // namespace

// What a large layer keeps in the record: nothing once its publication is committed, so that a start reads no
// partition; what a cut-off or undone write leaves, which the start then collects.
TEST(LargeCatalog, TheRecordHoldsOnlyWhatNoCommittedPartitionNames) {
    // One row of the table test. The write starts from a committed layer with an empty record, so
    // the numbers are those of the write alone.
    struct Case {
        const char* name;
        std::function<void(ds::CatalogDatabase&)> write;
        std::int64_t recordedAfterWrite;
        // Counts what was really removed, which can be less than what was recorded: a row whose
        // blob turns out to be named, or is already gone, is dropped without being counted.
        std::int32_t collected;
        std::vector<std::string> kept;  // besides the committed layer's own blobs
    };
    const std::vector<Case> cases{
        {"a committed publication",
         [](ds::CatalogDatabase& database) {
             ds::metadata::MetadataApi api(database);
             const auto token = api.initPublication({"v"}, {});
             ds::blob::BlobApi(database).put("v", "mine", bytes(10));
             ds::blob::BlobApi(database).putRuns("v", "mine-pieced", {run(database)});
             api.updatePublication(
                 token, {Metadata::Partition("v", "q1", 1, "mine"), Metadata::Partition("v", "q2", 1, "mine-pieced")});
             // Submitting is what empties the record here. The open publication case below makes
             // the same kind of calls without it and keeps its row.
             api.submitPublication(token);
         },
         0,
         0,
         {"mine", "mine-pieced"}},
        {"blobs put and never named",
         [](ds::CatalogDatabase& database) {
             ds::blob::BlobApi(database).put("v", "lost", bytes(10));
             ds::blob::BlobApi(database).putRuns("v", "lost-pieced", {run(database)});
         },
         2,
         2,
         {}},
        {"a run of pieces of a writer that ended",
         [](ds::CatalogDatabase& database) {
             // Inserted by hand, so no PieceWriter stands behind this run and the collection may
             // take it at once.
             exec(database, "INSERT INTO BLOB_PIECE (RUN, PIECE, DATA) VALUES ('ended-writer/run', 0, x'01')");
         },
         1,
         1,
         {}},
        {"a run discarded by its writer",
         [](ds::CatalogDatabase& database) {
             ds::blob::PieceWriter writer(database);
             // One byte more than a piece, so that a full piece can already be stored when the
             // writer is destroyed without finish(). Neither a recorded run nor a loose piece may
             // remain.
             const auto data = bytes(ds::blob::PieceBytes + 1);
             writer.write(data.data(), data.size());
         },
         0,
         0,
         {}},
        {"a blob whose partition came first",
         [](ds::CatalogDatabase& database) {
             exec(database,
                  "INSERT INTO METADATA_PARTITION (LAYER, PARTITION, VERSION, HANDLE) VALUES "
                  "('v', 'early', 0, 'early')");
             // The put records the blob even though a partition already names it. The collection
             // then finds that partition, drops the row and keeps the blob: 1 recorded, 0
             // collected.
             ds::blob::BlobApi(database).put("v", "early", bytes(10));
         },
         1,
         0,
         {"early"}},
        {"a blob whose partition went",
         [](ds::CatalogDatabase& database) { exec(database, "DELETE FROM METADATA_PARTITION WHERE PARTITION = 'p7'"); },
         1,
         1,
         {}},
        {"a blob of a layer that is not versioned",
         [](ds::CatalogDatabase& database) {
             // Blobs of a stream layer are not recorded, since no partition is expected to name
             // them. The kept list is empty because it is read for layer "v" only.
             addLayer(database, "s", "stream");
             ds::blob::BlobApi(database).put("s", "message", bytes(10));
         },
         0,
         0,
         {}},
        {"a blob of the open publication",
         [](ds::CatalogDatabase& database) {
             ds::metadata::MetadataApi api(database);
             const auto token = api.initPublication({"v"}, {});
             ds::blob::BlobApi(database).put("v", "uploading", bytes(10));
             // Named by a publication that is never submitted: the blob is neither collected nor
             // forgotten, so its row is still there after the collection.
             api.updatePublication(token, {Metadata::Partition("v", "q1", 1, "uploading")});
         },
         1,
         0,
         {"uploading"}},
        {"removed blobs, whose rows outlive them",
         [](ds::CatalogDatabase& database) {
             ds::blob::BlobApi(database).put("v", "gone", bytes(10));
             ds::blob::BlobApi(database).putRuns("v", "gone-pieced", {run(database)});
             // Removing a blob leaves its row in the record. The collection clears both rows but
             // counts 0, as there is no blob left to delete.
             ds::blob::BlobApi(database).remove("v", "gone");
             ds::blob::BlobApi(database).remove("v", "gone-pieced");
         },
         2,
         0,
         {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A new folder and file for each case, so that no case sees the rows of another.
        TempFolder folder;
        auto database = openFile(folder.file("large.db"));
        committedLayer(*database, 2000);
        EXPECT_EQ(recorded(*database), 0);
        test.write(*database);
        EXPECT_EQ(recorded(*database), test.recordedAfterWrite);
        EXPECT_EQ(ds::maintenance::MaintenanceApi(*database).collectUnnamedBlobs(noRetention), test.collected);
        EXPECT_EQ(handlesOf(*database, "v"), test.kept);
        // Only the open publication's blob stays recorded, to be looked at once that publication ends.
        EXPECT_EQ(recorded(*database), test.name == std::string("a blob of the open publication") ? 1 : 0);
        // Deleting partition p7 leaves "named-7" without a name, and the collection takes just
        // that one: 2000 - 1 = 1999. In the other cases no committed blob may go.
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_DURABLE_VOLUME WHERE HANDLE LIKE 'named-%'"),
                  test.name == std::string("a blob whose partition went") ? 1999 : 2000);
        // Pieces must not outlive their blob or their writer: any piece whose run belongs to no
        // blob would show here, whatever the collection returned.
        EXPECT_EQ(count(*database,
                        "SELECT COUNT(*) FROM BLOB_PIECE WHERE RUN NOT IN (SELECT RUN FROM "
                        "BLOB_DURABLE_VOLUME_RUN)"),
                  0);
    }
}

// A soft reset keeps the blobs and empties the partitions: the next start collects the blobs, as before the record.
TEST(LargeCatalog, ASoftResetLeavesItsBlobsToTheNextStart) {
    TempFolder folder;
    auto database = openFile(folder.file("reset.db"));
    committedLayer(*database, 500);
    maintenance(database).softReset();
    // The record was empty after the commit; losing the 500 partitions puts their 500 blobs back
    // into it.
    EXPECT_EQ(recorded(*database), 500);
    EXPECT_EQ(ds::maintenance::MaintenanceApi(*database).collectUnnamedBlobs(noRetention), 500);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_DURABLE_VOLUME"), 0);
    EXPECT_EQ(recorded(*database), 0);
}

// A file that an older build wrote has no record: the first opening fills it from what nothing names then, once.
TEST(LargeCatalog, AFileWithoutTheRecordGetsItFilledOnce) {
    TempFolder folder;
    const auto path = folder.file("older.db");
    {
        // The scope ends this handle before the path is opened again, since the upgrade under test
        // happens on opening.
        auto database = openFile(path);
        committedLayer(*database, 300);
        addLayer(*database, "s", "stream");
        exec(*database, "INSERT INTO BLOB_PIECE (RUN, PIECE, DATA) VALUES ('ended-writer/loose', 0, x'01')");
        ds::blob::BlobApi(*database).putRuns("v", "pieced-unnamed", {run(*database)});
        // Objects: a complete blob, and the parts of an upload cut off.
        addLayer(*database, "o", "objectstore");
        // Part 0 makes the difference: "complete" has parts 1 and 0, "cut-off" has 1 and 2 and so
        // must be found as an open upload.
        for (const auto& [id, part] : std::vector<std::pair<std::string, std::int64_t>>{
                 {"complete", 1}, {"complete", 0}, {"cut-off", 1}, {"cut-off", 2}}) {
            exec(*database, "INSERT INTO DURABLE_VOLUME_PART VALUES ('o', ?, ?, x'01')", {id, part});
        }
        for (const auto& statement :
             {"DROP TABLE BLOB_DURABLE_UNNAMED", "DROP TABLE BLOB_PIECE_OPEN_RUN",
              "DROP TABLE DURABLE_VOLUME_OPEN_UPLOAD", "DROP INDEX IDX_METADATA_PARTITION_LAYER_HANDLE"}) {
            exec(*database, statement);
        }
        // The triggers have to go before the inserts below: one that still wrote to a dropped
        // table would make the insert fail. The names are read into a list first, so the schema is
        // not changed while it is being read.
        for (const auto& name : strings(*database, "SELECT name FROM sqlite_master WHERE type = 'trigger'")) {
            exec(*database, "DROP TRIGGER " + db::quoteIdentifier(name));
        }
        exec(*database, "INSERT INTO BLOB_DURABLE_VOLUME (LAYER, HANDLE, DATA) VALUES ('v', 'unnamed', x'01')");
        exec(*database, "INSERT INTO BLOB_DURABLE_VOLUME (LAYER, HANDLE, DATA) VALUES ('s', 'message', x'01')");
        exec(*database, "DELETE FROM METADATA_PARTITION WHERE PARTITION = 'p3'");
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"), 0);
    }
    auto database = openFile(path);
    // The three are "pieced-unnamed", "unnamed" and "named-3", whose partition p3 was deleted; the
    // stream's "message" is not among them. With the one loose run that makes the 4 collected
    // below.
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_DURABLE_UNNAMED"), 3);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE_OPEN_RUN"), 1);
    EXPECT_EQ(strings(*database, "SELECT ID FROM DURABLE_VOLUME_OPEN_UPLOAD WHERE WRITER IS NULL"),
              std::vector<std::string>{"cut-off"});
    const auto schemaRows = count(*database, "SELECT COUNT(*) FROM sqlite_master");
    // The cut-off upload has no writer: it stays until it has expired.
    EXPECT_EQ(ds::maintenance::MaintenanceApi(*database).collectUnnamedBlobs(noRetention), 4);
    EXPECT_EQ(strings(*database, "SELECT DISTINCT ID FROM DURABLE_VOLUME_PART ORDER BY 1"),
              (std::vector<std::string>{"complete", "cut-off"}));
    EXPECT_EQ(handlesOf(*database, "v"), std::vector<std::string>{});
    // 300 committed blobs less "named-3". handlesOf hides the "named-" blobs, so they are counted
    // here.
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_DURABLE_VOLUME WHERE LAYER = 'v'"), 299);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE"), 0);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_DURABLE_VOLUME WHERE LAYER = 's'"), 1);
    database->close();
    auto again = openFile(path);
    // The same number of schema entries means that the second opening created no further table,
    // index or trigger.
    EXPECT_EQ(count(*again, "SELECT COUNT(*) FROM sqlite_master"), schemaRows);
    EXPECT_EQ(recorded(*again), 0);
}

// A file whose record of unnamed blobs an earlier build made, without the time of each row and with the triggers of
// that build, gets the column (its rows timed from the opening) and this build's triggers once, when it is opened.
TEST(LargeCatalog, AnEarlierRecordGetsItsTimesAndTriggersOnce) {
    TempFolder folder;
    const auto path = folder.file("earlier.db");
    {
        auto database = openFile(path);
        addLayer(*database, "v", "versioned");
        // The triggers are dropped before the columns because SQLite refuses to drop a column that
        // a trigger still uses.
        for (const auto& [name, statement] : ds::module::addedTriggers()) {
            exec(*database, "DROP TRIGGER " + db::quoteIdentifier(name));
        }
        for (const auto& [table, column] :
             std::vector<std::pair<std::string, std::string>>{{"BLOB_DURABLE_UNNAMED", "RECORDED"},
                                                              {"BLOB_PIECE_OPEN_RUN", "WRITTEN"},
                                                              {"DURABLE_VOLUME_OPEN_UPLOAD", "WRITTEN"}}) {
            exec(*database, "ALTER TABLE " + table + " DROP COLUMN " + column);
        }
        // This one fires for piece 0 only. The insert of piece 1 further down would leave no open
        // run if it were still in force.
        exec(*database,
             "CREATE TRIGGER \"TRG_BLOB_PIECE_OPENS_RUN\" AFTER INSERT ON \"BLOB_PIECE\" WHEN NEW.\"PIECE\" = 0 BEGIN "
             "INSERT OR IGNORE INTO \"BLOB_PIECE_OPEN_RUN\" (\"RUN\") VALUES (NEW.\"RUN\"); END");
        exec(*database, "INSERT INTO BLOB_DURABLE_VOLUME (LAYER, HANDLE, DATA) VALUES ('v', 'earlier', x'01')");
        // No trigger records the blob any more, so its row is added by hand, without a time, as
        // the column is gone.
        exec(*database, "INSERT INTO BLOB_DURABLE_UNNAMED (LAYER, HANDLE) VALUES ('v', 'earlier')");
    }
    auto database = openFile(path);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_DURABLE_UNNAMED WHERE RECORDED IS NULL"), 0);
    for (const auto& [name, statement] : ds::module::addedTriggers()) {
        // SQLite keeps the text of the CREATE statement, so an old trigger left under the same
        // name would differ here.
        EXPECT_EQ(strings(*database, "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?", {name}),
                  std::vector<std::string>{statement});
    }
    // The triggers of this build: a blob is recorded with its time, and a later piece records its run.
    ds::blob::BlobApi(*database).put("v", "later", bytes(10));
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_DURABLE_UNNAMED WHERE HANDLE = 'later' AND RECORDED > 0"), 1);
    exec(*database, "INSERT INTO BLOB_PIECE (RUN, PIECE, DATA) VALUES ('ended-writer/run', 1, x'01')");
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE_OPEN_RUN WHERE WRITTEN > 0"), 1);
    // Recent to a day's retention: both blobs stay; without retention both go, with the piece.
    EXPECT_EQ(ds::maintenance::MaintenanceApi(*database).collectUnnamedBlobs(), 1);
    EXPECT_EQ(handlesOf(*database, "v"), (std::vector<std::string>{"earlier", "later"}));
    // The first collection counted 1, the run of the single piece, as both blobs were still listed
    // after it. The two blobs are what remains for this one.
    EXPECT_EQ(ds::maintenance::MaintenanceApi(*database).collectUnnamedBlobs(noRetention), 2);
    EXPECT_EQ(handlesOf(*database, "v"), std::vector<std::string>{});
    const auto schemaRows = strings(*database, "SELECT sql FROM sqlite_master ORDER BY name");
    database->close();
    auto again = openFile(path);
    EXPECT_EQ(strings(*again, "SELECT sql FROM sqlite_master ORDER BY name"), schemaRows);
}

// The collection asks whether a recorded blob is named through an index of the partitions by handle, never by a
// scan of the layer.
TEST(LargeCatalog, TheCollectionLooksUpPartitionsByHandle) {
    auto database = openMemory("plans");
    // Column 3 of EXPLAIN QUERY PLAN holds the readable detail. Two values are bound, so the
    // statement passed in must have exactly two placeholders or fewer values would find a place.
    const auto plan = [&](const std::string& sql) {
        std::string text;
        database->run<void>([&](db::Connection& c) {
            c.query("EXPLAIN QUERY PLAN " + sql, {"v", "h"},
                    [&](SQLite::Statement& row) { text += row.getColumn(3).getString() + "\n"; });
        });
        return text;
    };
    // Both columns in the brackets mean a search by layer and handle, not by layer alone, and a
    // covering index answers without reading the table.
    EXPECT_NE(plan("SELECT EXISTS (SELECT 1 FROM \"METADATA_PARTITION\" WHERE \"LAYER\" = ? AND \"HANDLE\" = ?)")
                  .find("USING COVERING INDEX IDX_METADATA_PARTITION_LAYER_HANDLE (LAYER=? AND HANDLE=?)"),
              std::string::npos);
    database->close();
}

}  // namespace large_catalog_test
