/*
 * Covers how a catalog database opens from different starting states, and the column mappers and
 * custom properties used through it. The opening tests prepare a file through the database,
 * through raw SQLite or as plain bytes, open it with openFile, and then inspect schema, version
 * row or file content. What carries over from one open to the next is the state on disk, so
 * several tests close the first database by scope before they open the second. The mapper and
 * property tests need no file and use in-memory databases, each under its own name.
 */
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include "LocalDbTestSupport.h"
#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"

using namespace localdb_test;

namespace {

// Keeps the order of the definitions, which the position checks and the comparison with the
// creation order depend on.
std::vector<std::string> catalogTableNames() {
    std::vector<std::string> names;
    for (const auto& table : ds::module::catalogTables()) names.push_back(table.name);
    return names;
}

// Looks at the file through a separate read-only connection, so the inspection can neither create
// the file nor add tables to it. Names starting with "sqlite" are SQLite's own tables and are left
// out; the rest is sorted to make comparison independent of creation order.
std::vector<std::string> tablesOf(const std::string& path) {
    SQLite::Database raw(path, SQLite::OPEN_READONLY);
    std::vector<std::string> names;
    SQLite::Statement query(raw, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
    while (query.executeStep()) names.push_back(query.getColumn(0).getString());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(CatalogDatabase, NewDatabaseGetsTheWholeSchemaAndVersionTwo) {
    TempFolder folder;
    const auto path = folder.file("abc.db");
    auto database = openFile(path);
    // The seventeen tables of the layout, then the two that keep blobs in pieces.
    EXPECT_EQ(catalogTableNames().size(), 19u);
    // Positions count from 0, so 17 and 18 are the eighteenth and nineteenth tables. A table
    // inserted earlier in the list would shift them and fail here.
    EXPECT_EQ(catalogTableNames()[17], "BLOB_DURABLE_VOLUME_RUN");
    EXPECT_EQ(catalogTableNames()[18], "BLOB_PIECE");
    EXPECT_EQ(catalogTableNames().front(), "CONFIG_INFO");
    EXPECT_EQ(catalogTableNames()[1], "CONFIG_LAYERS");
    // Created in the order of the definitions.
    auto created = strings(*database,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                           "'sqlite%' AND name <> 'DATABASE_SCHEMA_VERSION' ORDER BY rowid");
    // The added tables are expected after all catalog tables, since the query sorts by rowid,
    // which follows creation in a new file. The version table is excluded by the query because
    // neither list is expected to hold it.
    auto expected = catalogTableNames();
    for (const auto& table : ds::module::addedTables()) expected.push_back(table.name);
    EXPECT_EQ(created, expected);
    EXPECT_EQ(strings(*database, "SELECT CAST(VERSION AS TEXT) FROM DATABASE_SCHEMA_VERSION"),
              std::vector<std::string>{"2"});
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'IDX_STREAM_PARTITION_LAYER_OFFSET'"),
              1);

    // Opening again creates and writes nothing.
    addLayer(*database, "layer", "versioned");
    // Taken before the second open, while the first database is still open on the same file. It
    // counts indexes as well as tables, so a duplicate of either would show.
    const auto schemaRows = count(*database, "SELECT COUNT(*) FROM sqlite_master");
    auto again = openFile(path);
    EXPECT_EQ(count(*again, "SELECT COUNT(*) FROM DATABASE_SCHEMA_VERSION"), 1);
    EXPECT_EQ(count(*again, "SELECT COUNT(*) FROM CONFIG_LAYERS"), 1);
    EXPECT_EQ(count(*again, "SELECT COUNT(*) FROM sqlite_master"), schemaRows);
}

TEST(CatalogDatabase, MissingTablesAreAddedAndOthersKept) {
    TempFolder folder;
    const auto path = folder.file("abc.db");
    {
        // The block ends this database's life before the file is opened again, so the repair must
        // come from the second open.
        auto database = openFile(path);
        addLayer(*database, "layer", "objectstore");
        exec(*database, "DROP TABLE METADATA_OBJECT");
        exec(*database, "DELETE FROM DATABASE_SCHEMA_VERSION");
    }
    auto database = openFile(path);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'METADATA_OBJECT'"), 1);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM CONFIG_LAYERS"), 1);
    // An empty version table gets the version.
    EXPECT_EQ(count(*database, "SELECT VERSION FROM DATABASE_SCHEMA_VERSION"), 2);
}

// A table that an earlier layout wrote without a column added since gains it, once; a table that has it is left
// as it is.
TEST(CatalogDatabase, AddedColumnIsAddedOnceToAnEarlierTable) {
    TempFolder folder;
    const auto path = folder.file("abc.db");
    {
        auto database = openFile(path);
        // Rebuilds the table with two columns, leaving out RECORDED, and gives it a row, so the
        // upgrade has existing data to deal with.
        exec(*database, "DROP TABLE BLOB_DURABLE_UNNAMED");
        exec(*database,
             "CREATE TABLE \"BLOB_DURABLE_UNNAMED\" (\"LAYER\" VARCHAR(254) NOT NULL, \"HANDLE\" VARCHAR(254) NOT "
             "NULL)");
        exec(*database, "INSERT INTO BLOB_DURABLE_UNNAMED (LAYER, HANDLE) VALUES ('l', 'h')");
    }
    const auto recorded = [](ds::CatalogDatabase& database) {
        return strings(database, "SELECT CAST(RECORDED AS TEXT) FROM BLOB_DURABLE_UNNAMED WHERE HANDLE = 'h'");
    };
    std::vector<std::string> first;
    {
        auto database = openFile(path);
        // Two columns plus the added one make 3.
        EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM pragma_table_info('BLOB_DURABLE_UNNAMED')"), 3);
        first = recorded(*database);
        ASSERT_EQ(first.size(), 1u);
        // The row written before the column existed must have received a value too.
        EXPECT_FALSE(first[0].empty());
        // Serves as a marker: if the next open added or filled the column again, the 7 would be
        // replaced.
        exec(*database, "UPDATE BLOB_DURABLE_UNNAMED SET RECORDED = 7");
    }
    auto again = openFile(path);
    EXPECT_EQ(count(*again, "SELECT COUNT(*) FROM pragma_table_info('BLOB_DURABLE_UNNAMED')"), 3);
    EXPECT_EQ(recorded(*again), std::vector<std::string>{"7"});
}

TEST(CatalogDatabase, IncompatibleVersionIsRefusedAndNothingChanges) {
    // One version below the expected 2 and one above it: newer files are refused just as older
    // ones are.
    for (int version : {1, 3}) {
        TempFolder folder;
        const auto path = folder.file("old.db");
        {
            SQLite::Database raw(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            raw.exec("CREATE TABLE DATABASE_SCHEMA_VERSION (VERSION INTEGER NOT NULL PRIMARY KEY)");
            raw.exec("INSERT INTO DATABASE_SCHEMA_VERSION VALUES (" + std::to_string(version) + ")");
        }
        // Must exist before the open, as the error is logged while openFile is still running.
        LogCapture log(ds::CatalogDatabase::loggerName);
        try {
            openFile(path);
            FAIL();
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Existing database with incompatible version. Found: " +
                                                 std::to_string(version) + ", expected: 2");
        }
        EXPECT_TRUE(log.contains("error Could not initialize catalog database with configuration: FileEngineConfig(" +
                                 path + ",true)"));
        // Only the table made by hand is there, so the version was checked before any catalog
        // table was created.
        EXPECT_EQ(tablesOf(path), std::vector<std::string>{"DATABASE_SCHEMA_VERSION"});
    }
}

TEST(CatalogDatabase, IncompatibleFileIsLeftByteForByte) {
    // A file of another version in the rollback journal mode: refusing it must not even switch its journal mode.
    TempFolder folder;
    const auto path = folder.file("other.db");
    {
        SQLite::Database raw(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        raw.exec("CREATE TABLE DATABASE_SCHEMA_VERSION (VERSION INTEGER NOT NULL PRIMARY KEY)");
        raw.exec("INSERT INTO DATABASE_SCHEMA_VERSION VALUES (3)");
        raw.exec("CREATE TABLE CONFIG_INFO (NAME TEXT)");
    }
    // The whole content serves as reference. Switching to the write-ahead log changes the file
    // header, so even that would break the comparison.
    const auto before = readFile(path);
    // The second attempt shows that a refusal leaves nothing behind that would make the next open
    // behave differently.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(openFile(path), std::runtime_error);
        EXPECT_EQ(readFile(path), before);
        EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
        EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    }
    // An accepted file is switched to the write-ahead log once its schema is ready.
    const auto good = folder.file("good.db");
    openFile(good)->close();
    // The write-ahead log mode is stored in the file itself, so an unrelated connection can read
    // it after the close.
    SQLite::Database raw(good, SQLite::OPEN_READONLY);
    EXPECT_EQ(raw.execAndGet("PRAGMA journal_mode").getString(), "wal");
}

TEST(CatalogDatabase, GarbageFileIsRefusedUntouched) {
    TempFolder folder;
    const auto path = folder.file("bad.db");
    // SQLite recognises a database by its header, which a run of 4096 equal letters lacks. An
    // empty file would not do, as SQLite takes it for a new database.
    const std::string garbage(4096, 'x');
    writeFile(path, garbage);
    EXPECT_THROW(openFile(path), engine::DatabaseException);
    EXPECT_EQ(readFile(path), garbage);
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
}

TEST(CatalogDatabase, CreatedTime) {
    auto memory = openMemory("created-abc");
    // An in-memory catalog has no earlier life, so its creation time is the moment of its
    // initialization.
    EXPECT_EQ(memory->created(), memory->initializationTimeMs());
    memory->close();

    TempFolder folder;
    const auto path = folder.file("abc.db");
    auto file = openFile(path);
    const auto created = file->created();
    EXPECT_GT(created, 0);
    addLayer(*file, "layer", "versioned");
    // A later write must not move the creation time, which rules out deriving it from the last
    // change of the file.
    EXPECT_EQ(file->created(), created);
}

TEST(CatalogDatabase, ClosedDatabaseRefusesActionsAndIsNotCreatedAgain) {
    TempFolder folder;
    const auto path = folder.file("gone.db");
    auto database = openFile(path);
    // Removes the file behind a database object that is still open, so the next action meets a
    // missing file.
    std::filesystem::remove(path);
    // An existing catalog is opened without the create flag: a removed file stays removed.
    EXPECT_THROW(properties(database).get("k"), engine::DatabaseException);
    EXPECT_FALSE(std::filesystem::exists(path));
    database->close();
    // The file is still missing, yet the exception is now the one for a closed database: that
    // state takes precedence over the failure to open.
    EXPECT_THROW(properties(database).get("k"), engine::DatabaseClosedException);
}

TEST(ColumnMappers, StringSequences) {
    auto database = openMemory("mappers-abc");
    const auto& mapper = database->stringSeqMapper();
    struct Read {
        std::string text;
        std::vector<std::string> values;
    };
    // Empty values at the start or in the middle are kept, while those at the end are dropped:
    // "a,b," gives two values and "," gives none.
    const std::vector<Read> reads{{"", {}},          {"a", {"a"}},         {"a,,b", {"a", "", "b"}},
                                  {",a", {"", "a"}}, {"a,b,", {"a", "b"}}, {",", {}},
                                  {",,", {}}};
    for (const auto& r : reads) EXPECT_EQ(mapper.fromText(r.text), r.values) << r.text;

    EXPECT_EQ(mapper.toText({}), "");
    EXPECT_EQ(mapper.toText({"a", "", "b"}), "a,,b");
    EXPECT_EQ(mapper.toText({"", "a"}), ",a");
    // Values that would not read back unchanged are refused.
    const std::vector<std::vector<std::string>> refused{{"a,b"}, {"a", ""}, {""}, {"x", "y,z"}};
    for (const auto& values : refused) EXPECT_THROW(mapper.toText(values), std::invalid_argument);
    database->close();
}

TEST(ColumnMappers, IntegersEnumerationsAndNames) {
    auto database = openMemory("mappers-int");
    const auto& ints = database->intSeqMapper();
    EXPECT_EQ(ints.toText({1, -2, 30}), "1,-2,30");
    EXPECT_EQ(ints.fromText("1,2,3"), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(ints.fromText(""), std::vector<std::int32_t>{});
    EXPECT_EQ(ints.fromText("+7,-2147483648"), (std::vector<std::int32_t>{7, INT32_MIN}));
    // Unlike string sequences, an empty piece is an error here, and blanks are not trimmed.
    // 2147483648 is one more than the largest 32-bit value. The message quotes only the offending
    // piece, not the whole text.
    const std::vector<std::pair<std::string, std::string>> bad{{"1, 2", "For input string: \" 2\""},
                                                               {"1,,2", "For input string: \"\""},
                                                               {"2147483648", "For input string: \"2147483648\""},
                                                               {"x", "For input string: \"x\""}};
    for (const auto& [text, message] : bad) {
        try {
            ints.fromText(text);
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), message);
        }
    }

    const auto& types = database->layerTypeMapper();
    EXPECT_EQ(types.toText(ds::model::Config::LayerType::Objectstore), "objectstore");
    EXPECT_EQ(types.fromText("versioned"), ds::model::Config::LayerType::Versioned);
    try {
        // Names match by exact case: "versioned" is known, "Versioned" is not.
        types.fromText("Versioned");
        FAIL();
    } catch (const ostrel::platform::data::local::common::NoSuchElementException& e) {
        EXPECT_STREQ(e.what(), "No value found for 'Versioned'");
    }
    EXPECT_EQ(database->partitioningTypeMapper().fromText("ostreltile"), ds::model::Config::Partitioning::OstrelTile);

    const auto& names = database->zriMapper();
    const auto name = ostrel::zri::ZRI::fromString("zri::schema::com.ostrel.schema:a:b");
    EXPECT_EQ(names.toText(name), "zri::schema::com.ostrel.schema:a:b");
    // Text and name must convert both ways without loss.
    EXPECT_EQ(names.fromText(names.toText(name)), name);
    EXPECT_THROW(names.fromText("no name"), std::invalid_argument);
    database->close();
}

TEST(CustomProperties, StoreAndRead) {
    auto database = openMemory("props-abc");
    ds::customproperties::CustomPropertiesApi properties(*database);
    EXPECT_EQ(properties.get("never"), std::nullopt);
    properties.put("k", "one");
    // A second put under the same key replaces the value instead of adding a row, as the count of
    // 1 confirms.
    properties.put("k", "two");
    EXPECT_EQ(properties.get("k"), "two");
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM CUSTOM_PROPERTIES"), 1);
    // An empty value is a stored value and stays distinct from a key that was never put, which
    // reads as no value.
    properties.put("empty", "");
    EXPECT_EQ(properties.get("empty"), "");
    // Keys differ by case, so "K" gets a row of its own and leaves "k" alone.
    properties.put("K", "upper");
    EXPECT_EQ(properties.get("k"), "two");
    EXPECT_EQ(properties.get("K"), "upper");

    properties.putObject("json", boost::json::object{{"a", 1}, {"b", "ü"}});
    // The object is stored as compact text with its members in insertion order, and the non-ASCII
    // letter is written as it is, not as an escape. A plain get returns that same text.
    EXPECT_EQ(properties.get("json"), "{\"a\":1,\"b\":\"ü\"}");
    EXPECT_EQ(properties.getObject("json")->at("b").as_string(), "ü");
    EXPECT_EQ(properties.getObject("missing"), std::nullopt);
    properties.put("text", "not json");
    // A missing key gives no value, but a present value that is not JSON throws, so callers can
    // tell the two apart.
    EXPECT_ANY_THROW(properties.getObject("text"));
    database->close();
}
