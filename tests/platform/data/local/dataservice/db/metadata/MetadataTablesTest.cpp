/*
 * Pins the metadata tables in SQLite and how records pass through them. The schema test compares
 * the stored CREATE statements and column data with a table of expectations; the others write
 * through the API or plain SQL and then read rows back or count them. They cover fields a table
 * drops, rows the foreign keys refuse, and clean-ups that take part in a surrounding transaction.
 * Several tests depend on version numbering: the first publication gets version 0, and one opened
 * after it is submitted gets version 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetadataTestSupport.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/module/MetadataModule.h"

using namespace metadata_test;
using ostrel::platform::data::local::dataservice::db::module::MetadataModule;

namespace {

using DatabaseException = ostrel::platform::data::local::common::db::engine::DatabaseException;
using UniqueKeyViolation = ostrel::platform::data::local::common::db::engine::UniqueKeyViolationException;

// A table has either an unnamed key on one column, given in pkColumn, or named constraints. With
// pkColumn set, the test also demands that the statement has no CONSTRAINT at all.
struct TableCase {
    const MetadataModule::Table* table;
    std::vector<std::string> notNull;  // the NOT NULL columns
    std::string pkColumn;              // a column-level primary key without name, or empty
    std::vector<std::string> constraints;
};

// SQLite keeps the text of the CREATE statement, so quotes and spacing count in later searches.
// The at(0) throws when the table does not exist, which fails the test at once instead of
// searching an empty text.
std::string sqlOf(ds::CatalogDatabase& database, const std::string& table) {
    return strings(database, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", {table}).at(0);
}

struct Column {
    std::string name;
    bool notNull;
    int pk;
};

std::vector<Column> columnsOf(ds::CatalogDatabase& database, const std::string& table) {
    return database.run<std::vector<Column>>([&](db::Connection& c) {
        std::vector<Column> out;
        c.query("SELECT name, \"notnull\", pk FROM pragma_table_info(?)", {table}, [&](SQLite::Statement& row) {
            out.push_back({row.getColumn(0).getString(), row.getColumn(1).getInt() != 0, row.getColumn(2).getInt()});
        });
        return out;
    });
}

// For METADATA_PARTITION this gives the name FK_METADATA_PARTITION_LAYER. The text must match the
// stored statement exactly, including the NO ACTION clauses.
std::string layerFk(const std::string& table) {
    return "CONSTRAINT \"FK_" + table +
           "_LAYER\" FOREIGN KEY (\"LAYER\") REFERENCES \"CONFIG_LAYERS\" (\"ID\") ON UPDATE NO ACTION ON DELETE NO "
           "ACTION";
}
// The constraint name is passed whole because it can't be derived from the table: the one for the
// open publication's dependencies has no _VERSION ending.
std::string versionFk(const std::string& name, const std::string& column, const std::string& target) {
    return "CONSTRAINT \"" + name + "\" FOREIGN KEY (\"" + column + "\") REFERENCES \"" + target +
           "\" (\"VERSION\") ON UPDATE NO ACTION ON DELETE NO ACTION";
}
// The columns must come already quoted and separated by a comma and a space, in key order.
std::string pk(const std::string& table, const std::string& columns) {
    return "CONSTRAINT \"PK_" + table + "\" PRIMARY KEY (" + columns + ")";
}

class MetadataTablesTest : public MetadataFixture {};

}  // namespace

TEST_F(MetadataTablesTest, TablesHaveTheirColumnsKeysAndForeignKeysByName) {
    const std::string lpv = "\"LAYER\", \"PARTITION\", \"VERSION\"";
    const std::string bzd = "\"BASE_VERSION\", \"ZRI\", \"DIRECT\"";
    const std::vector<std::string> partitionNotNull{"LAYER", "PARTITION", "VERSION"};
    // The order of the rows matters: row i is compared by address with entry i of
    // MetadataModule::tables(), so a new table needs its row at the same position.
    const std::vector<TableCase> cases{
        {&MetadataModule::VersionTable(), {"VERSION", "TIMESTAMP", "STARTED_AT"}, "VERSION", {}},
        {&MetadataModule::DependencyTable(),
         {"BASE_VERSION", "ZRI", "VERSION", "DIRECT"},
         "",
         {pk("METADATA_DEPENDENCY", bzd),
          versionFk("FK_METADATA_DEPENDENCY_VERSION", "BASE_VERSION", "METADATA_VERSION")}},
        {&MetadataModule::PartitionCountTable(),
         {"VERSION", "LAYER", "COUNT"},
         "",
         {pk("METADATA_PARTITION_COUNT", "\"VERSION\", \"LAYER\""),
          versionFk("FK_METADATA_PARTITION_COUNT_VERSION", "VERSION", "METADATA_VERSION"),
          layerFk("METADATA_PARTITION_COUNT")}},
        {&MetadataModule::PartitionTable(),
         partitionNotNull,
         "",
         {pk("METADATA_PARTITION", lpv), layerFk("METADATA_PARTITION"),
          versionFk("FK_METADATA_PARTITION_VERSION", "VERSION", "METADATA_VERSION")}},
        {&MetadataModule::NewVersionTable(), {"VERSION", "STARTED_AT", "TOKEN", "LAYERS"}, "VERSION", {}},
        {&MetadataModule::NewPartitionTable(),
         partitionNotNull,
         "",
         {pk("METADATA_CURRENT_PUBLICATION", lpv), layerFk("METADATA_CURRENT_PUBLICATION"),
          versionFk("FK_METADATA_CURRENT_PUBLICATION_VERSION", "VERSION", "METADATA_CURRENT_PUBLICATION_VERSION")}},
        {&MetadataModule::NewDependencyTable(),
         {"BASE_VERSION", "ZRI", "VERSION", "DIRECT"},
         "",
         {pk("METADATA_CURRENT_PUBLICATION_DEPENDENCY", bzd),
          versionFk("FK_METADATA_CURRENT_PUBLICATION_DEPENDENCY", "BASE_VERSION",
                    "METADATA_CURRENT_PUBLICATION_VERSION")}},
        {&MetadataModule::VolatilePartitionTable(),
         {"LAYER", "PARTITION", "HANDLE", "TIMESTAMP"},
         "",
         {pk("METADATA_VOLATILE_PARTITION", "\"LAYER\", \"PARTITION\""), layerFk("METADATA_VOLATILE_PARTITION")}},
    };
    // Assertions stop the test here and at the column count below, because the loops index both
    // lists with the same counter and would otherwise read past the shorter one.
    ASSERT_EQ(MetadataModule::tables().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.table->name);
        EXPECT_EQ(MetadataModule::tables()[i], c.table);
        const auto columns = columnsOf(*database, c.table->name);
        ASSERT_EQ(columns.size(), c.table->columns.size());
        for (std::size_t k = 0; k < columns.size(); ++k) {
            EXPECT_EQ(columns[k].name, c.table->columns[k]);
            // Checked in both directions: a listed column must be NOT NULL, and a column not
            // listed must accept NULL.
            const bool notNull = std::find(c.notNull.begin(), c.notNull.end(), columns[k].name) != c.notNull.end();
            EXPECT_EQ(columns[k].notNull, notNull) << columns[k].name;
        }
        const std::string sql = sqlOf(*database, c.table->name);
        if (!c.pkColumn.empty()) {
            EXPECT_NE(sql.find("\"" + c.pkColumn + "\" INTEGER NOT NULL PRIMARY KEY"), std::string::npos) << sql;
            EXPECT_EQ(sql.find("CONSTRAINT"), std::string::npos) << sql;
        }
        for (const auto& constraint : c.constraints) EXPECT_NE(sql.find(constraint), std::string::npos) << sql;
        // No index besides the primary key, but the partitions' by handle that the collection of unnamed blobs
        // looks them up with.
        const std::vector<std::string> added = c.table->name == "METADATA_PARTITION"
                                                   ? std::vector<std::string>{"IDX_METADATA_PARTITION_LAYER_HANDLE"}
                                                   : std::vector<std::string>{};
        // SQLite creates indexes for primary keys by itself and stores them with a NULL sql, so
        // the filter leaves the explicitly created ones.
        EXPECT_EQ(strings(*database,
                          "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL",
                          {c.table->name}),
                  added);
    }
}

TEST_F(MetadataTablesTest, RowsMapToRecordsWithoutTheFieldsTheTableDoesNotKeep) {
    // Partitions are first held with the open publication; submitting it moves them to the
    // versioned table that getChanges reads.
    const auto token = api->initPublication({"v"}, {});
    const Metadata::Partition full("v", "p", 0, "h", "00ff", "c", 10, 5, at(123));
    const Metadata::Partition bare("v", "q", 0);
    api->updatePublication(token, {full, bare});
    api->submitPublication(token);
    auto read = api->getChanges("v", -1, 0, std::nullopt);
    // Sorting by id makes the comparisons below independent of the order in which rows are
    // returned.
    std::sort(read.begin(), read.end(),
              [](const Metadata::Partition& a, const Metadata::Partition& b) { return a.partition() < b.partition(); });
    ASSERT_EQ(read.size(), 2u);
    // The versioned table has no place for the timestamp, so the record comes back equal except
    // for at(123), which is lost.
    EXPECT_EQ(read[0], full.with([](Metadata::Partition::Fields& f) { f.timestamp.reset(); }));
    EXPECT_EQ(read[1], bare);
    // Fields that were not given are stored as NULL, not as zero or a text; only the row of q
    // matches.
    EXPECT_EQ(count(*database,
                    "SELECT COUNT(*) FROM METADATA_PARTITION WHERE HANDLE IS NULL AND CHECKSUM IS NULL AND "
                    "CRC IS NULL AND SIZE IS NULL AND COMPRESSED_SIZE IS NULL"),
              1);

    const Metadata::Partition written("t", "p", 42, "h", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      at(77));
    api->updateVolatilePartitions({written});
    const auto back = api->getPartitions("t");
    ASSERT_EQ(back.size(), 1u);
    // The volatile table keeps the timestamp but not the version: 42 goes in and -1 comes back.
    EXPECT_EQ(back[0], written.with([](Metadata::Partition::Fields& f) { f.version = -1; }));
}

TEST_F(MetadataTablesTest, PublicationLayersAndUserRoundTripThroughTheirColumns) {
    const auto token = api->initPublication({"w", "v"}, {});
    // Layers are joined with a comma in the order given, not sorted, and are split in that order
    // again below.
    EXPECT_EQ(strings(*database, "SELECT LAYERS FROM METADATA_CURRENT_PUBLICATION_VERSION"),
              std::vector<std::string>{"w,v"});
    MetadataModule module(*database);
    const auto stored = database->run<Metadata::NewVersion>([&](db::Connection& c) {
        std::optional<Metadata::NewVersion> out;
        // Selecting through columnList() gives readNewVersion the columns in the order of the
        // table definition. The row is read inside the callback, while the statement still stands
        // on it.
        c.query("SELECT " + MetadataModule::NewVersionTable().columnList() + " FROM " +
                    MetadataModule::NewVersionTable().quoted(),
                {}, [&](SQLite::Statement& row) { out = module.readNewVersion(row); });
        return *out;
    });
    EXPECT_EQ(stored, (Metadata::NewVersion{0, at(now), std::string("tester"), token, {"w", "v"}}));

    // A second API on the same database, whose user source returns nothing. Its initPublication
    // replaces the open publication, which is why the queries below find one row instead of two.
    MetadataApi anonymous(
        *database, [this] { return at(now); }, [] { return std::optional<std::string>(); });
    anonymous.initPublication({}, {});
    EXPECT_EQ(strings(*database, "SELECT LAYERS FROM METADATA_CURRENT_PUBLICATION_VERSION"),
              std::vector<std::string>{""});
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_CURRENT_PUBLICATION_VERSION WHERE STARTED_BY IS NULL"),
              1);
}

TEST_F(MetadataTablesTest, ForeignKeysRefuseRowsWithoutTheirVersionOrLayerAndKeepReferencedRows) {
    publish({"v"}, {written("v", "p", 0, "h")});
    // Leaves version 0 published and version 1 open, so that both version tables have a row with
    // others referring to it.
    api->updatePublication(api->initPublication({"v"}, {}), {written("v", "z", 1, "h")});
    struct Refusal {
        std::string sql;
        std::vector<db::Value> params;
    };
    // Rows fail for different reasons. Version 9 and layer nope do not exist. Version 0 is
    // published, yet a row of the open publication can't use it, since that table refers to the
    // open version, which is 1. The NULL handle breaks a NOT NULL rule. The deletions fail because
    // other rows still refer to what they would remove.
    const std::vector<Refusal> refused{
        {"INSERT INTO METADATA_PARTITION (LAYER, PARTITION, VERSION) VALUES ('v', 'x', 9)", {}},
        {"INSERT INTO METADATA_PARTITION (LAYER, PARTITION, VERSION) VALUES ('nope', 'x', 0)", {}},
        {"INSERT INTO METADATA_CURRENT_PUBLICATION (LAYER, PARTITION, VERSION) VALUES ('v', 'x', 0)", {}},
        {"INSERT INTO METADATA_PARTITION_COUNT (VERSION, LAYER, COUNT) VALUES (9, 'v', 1)", {}},
        {"INSERT INTO METADATA_DEPENDENCY (BASE_VERSION, ZRI, VERSION, DIRECT) VALUES (9, 'zri:a:b:c:d:e', 1, 1)", {}},
        {"INSERT INTO METADATA_VOLATILE_PARTITION (LAYER, PARTITION, HANDLE, TIMESTAMP) VALUES ('nope', 'x', 'h', 1)",
         {}},
        {"INSERT INTO METADATA_VOLATILE_PARTITION (LAYER, PARTITION, HANDLE, TIMESTAMP) VALUES ('t', 'x', NULL, 1)",
         {}},
        {"DELETE FROM METADATA_VERSION WHERE VERSION = 0", {}},
        {"DELETE FROM METADATA_CURRENT_PUBLICATION_VERSION", {}},
        {"DELETE FROM CONFIG_LAYERS WHERE ID = 'v'", {}},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.sql);
        EXPECT_THROW(exec(*database, r.sql, r.params), DatabaseException);
    }
    // The key (v, p, 0) was stored by the publish call above, and a duplicate key is reported with
    // its own exception type.
    EXPECT_THROW(exec(*database, "INSERT INTO METADATA_PARTITION (LAYER, PARTITION, VERSION) VALUES ('v', 'p', 0)"),
                 UniqueKeyViolation);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_VERSION"), 1);
}

TEST_F(MetadataTablesTest, CleanUpsRemoveOnlyTheLayersRowsInsideTheCallersTransaction) {
    publish({"v", "w"}, {written("v", "p", 0, "h"), written("w", "p", 0, "h")});
    api->updateVolatilePartitions({volatileRecord("t", "p", "h", 1), volatileRecord("u", "p", "h", 1)});
    MetadataModule module(*database);
    // The order of the counts is partitions of v, partition counts of v, partitions of w, volatile
    // rows of t and of u, then versions.
    auto tally = [&] {
        return std::vector<std::int64_t>{
            count(*database, "SELECT COUNT(*) FROM METADATA_PARTITION WHERE LAYER = 'v'"),
            count(*database, "SELECT COUNT(*) FROM METADATA_PARTITION_COUNT WHERE LAYER = 'v'"),
            count(*database, "SELECT COUNT(*) FROM METADATA_PARTITION WHERE LAYER = 'w'"),
            count(*database, "SELECT COUNT(*) FROM METADATA_VOLATILE_PARTITION WHERE LAYER = 't'"),
            count(*database, "SELECT COUNT(*) FROM METADATA_VOLATILE_PARTITION WHERE LAYER = 'u'"),
            count(*database, "SELECT COUNT(*) FROM METADATA_VERSION")};
    };
    ASSERT_EQ(tally(), (std::vector<std::int64_t>{1, 1, 1, 1, 1, 1}));
    // A later failure of the caller's transaction restores the rows.
    EXPECT_THROW(database->run<void>(db::transactionally<void>([&](db::Connection& c) {
        // Each clean-up returns a function that runs on the connection it is handed. That makes it
        // part of the surrounding transaction, so the throw below undoes both.
        module.deleteVersionedMetadata("v")(c);
        module.deleteVolatileMetadata("t")(c);
        throw std::runtime_error("later step");
    })),
                 std::runtime_error);
    EXPECT_EQ(tally(), (std::vector<std::int64_t>{1, 1, 1, 1, 1, 1}));
    database->run<void>(db::transactionally<void>([&](db::Connection& c) {
        module.deleteVersionedMetadata("v")(c);
        module.deleteVolatileMetadata("t")(c);
        // A layer without rows is no error, so the transaction still commits.
        module.deleteVersionedMetadata("nothing-here")(c);
    }));
    // The first, second and fourth counts drop to 0. The version row stays although v was part of
    // it, because w still has rows in that version.
    EXPECT_EQ(tally(), (std::vector<std::int64_t>{0, 0, 1, 0, 1, 1}));
}

TEST_F(MetadataTablesTest, LayerDeletionFailsWholeWhileTheOpenPublicationHoldsItsPartitions) {
    publish({"v"}, {written("v", "p", 0, "h")});
    const auto token = api->initPublication({"v"}, {});
    api->updatePublication(token, {written("v", "q", 1, "h2")});
    ostrel::platform::data::local::dataservice::db::config::ConfigApi config(*database);
    // The row of q in the open publication refers to layer v and blocks its deletion.
    EXPECT_ANY_THROW(config.deleteLayer("v"));
    // The published row is still there after the failure, so no part of the deletion was kept.
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_PARTITION WHERE LAYER = 'v'"), 1);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_CURRENT_PUBLICATION WHERE LAYER = 'v'"), 1);
    // Cancelling removes the open publication's rows, and with them the reference that held the
    // layer; the same deletion then succeeds.
    api->cancelPublication(token);
    config.deleteLayer("v");
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM CONFIG_LAYERS WHERE ID = 'v'"), 0);
    // The version outlives its only layer: deleting a layer does not take version 0 out of the
    // history.
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_VERSION"), 1);
}
