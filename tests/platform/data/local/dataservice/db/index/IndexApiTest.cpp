#include <gtest/gtest.h>

#include <thread>

#include "IndexTestSupport.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/module/IndexModule.h"

namespace index_api_test {

using namespace index_test;
using ostrel::platform::data::local::dataservice::db::module::IndexTable;

namespace {

const std::string prefix = "requirement failed: ";

// Column name -> declared type of a table, in column order.
std::vector<std::string> columnsOf(ds::CatalogDatabase& database, const std::string& table) {
    return database.run<std::vector<std::string>>([&](db::Connection& c) {
        std::vector<std::string> out;
        c.query("SELECT name, type FROM pragma_table_info(?)", {table}, [&](SQLite::Statement& r) {
            out.push_back(r.getColumn(0).getString() + " " + r.getColumn(1).getString());
        });
        return out;
    });
}

std::vector<std::string> indexesOf(ds::CatalogDatabase& database, const std::string& table) {
    auto names = strings(database,
                         "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS "
                         "NOT NULL ORDER BY name",
                         {table});
    return names;
}

}  // namespace

class IndexApiTest : public IndexFixture {};

TEST_F(IndexApiTest, DefinitionsCreateTheTableWithSortedPaddedSlots) {
    addLayer(*database, "my-layer", "index");
    api->setIndexDefinitions("my-layer",
                             {{"b", IndexType::Int()}, {"a", IndexType::String()}, {"c", IndexType::Bool()}});
    EXPECT_EQ(columnsOf(*database, "INDEX_MY-LAYER_INDEXES"),
              (std::vector<std::string>{"ID VARCHAR(254)", "SIZE INTEGER", "CHECKSUM VARCHAR(254)", "CRC VARCHAR(254)",
                                        "METADATA VARCHAR(254)", "TIMESTAMP TIMESTAMP", "a VARCHAR(254)", "b INTEGER",
                                        "c INTEGER", "__UNUSED_4__ INTEGER"}));
    EXPECT_EQ(indexesOf(*database, "INDEX_MY-LAYER_INDEXES"),
              (std::vector<std::string>{"IDX_INDEX_MY-LAYER_INDEXES_SIZE", "IDX_INDEX_MY-LAYER_INDEXES_TIMESTAMP",
                                        "IDX_INDEX_MY-LAYER_INDEXES_a", "IDX_INDEX_MY-LAYER_INDEXES_b"}));
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM INDEX_DEFINITION WHERE LAYER = 'my-layer'"), 2 + 1);
    EXPECT_EQ(api->getIndexDefinitionsForLayer("my-layer"),
              (IndexApi::Definitions{{"a", IndexType::String()}, {"b", IndexType::Int()}, {"c", IndexType::Bool()}}));

    // Code-unit order: upper case before "_" before lower case.
    const auto table =
        IndexTable::forLayer("x", {{"alpha", IndexType::Int()}, {"Zeta", IndexType::Int()}, {"_u", IndexType::Int()}});
    EXPECT_EQ(table.fields()[0].first, "Zeta");
    EXPECT_EQ(table.fields()[1].first, "_u");
    EXPECT_EQ(table.fields()[2].first, "alpha");
    EXPECT_EQ(table.fields()[3].first, "__UNUSED_4__");
    const auto empty = IndexTable::forLayer("x", {});
    EXPECT_EQ(empty.indexNames(),
              (std::vector<std::string>{"IDX_INDEX_X_INDEXES_TIMESTAMP", "IDX_INDEX_X_INDEXES_SIZE"}));
    EXPECT_EQ(empty.fields()[0].first, "__UNUSED_1__");
}

TEST_F(IndexApiTest, BadDefinitionsAreRefusedBeforeAnyStatement) {
    const IndexApi::Definitions five{{"a", IndexType::Int()},
                                     {"b", IndexType::Int()},
                                     {"c", IndexType::Int()},
                                     {"d", IndexType::Int()},
                                     {"e", IndexType::Int()}};
    auto fiveWithBadName = five;
    fiveWithBadName.emplace("my-field", IndexType::Int());
    const std::vector<std::pair<IndexApi::Definitions, std::string>> cases{
        {five, prefix + "Invalid number of indexes (5. At most 4 indexes can be specified."},
        {fiveWithBadName,
         prefix + "Index name can only contain a-z, A-Z, 0-9 and '_' characters, index name given: my-field"},
        {{{"a\"b", IndexType::Int()}},
         prefix + "Index name can only contain a-z, A-Z, 0-9 and '_' characters, index name given: a\"b"},
    };
    for (const auto& [definitions, message] : cases) {
        EXPECT_EQ(failure<std::invalid_argument>(
                      [&, definitions = definitions] { api->setIndexDefinitions("idx", definitions); }),
                  message);
    }
    const std::string clash = prefix +
                              "Index names must differ, ignoring letter case, from each other and from ID, SIZE, "
                              "CHECKSUM, CRC, METADATA and TIMESTAMP, index name given: ";
    const std::vector<std::pair<IndexApi::Definitions, std::string>> clashes{
        {{{"Name", IndexType::Int()}, {"name", IndexType::String()}}, "name"},
        {{{"crc", IndexType::Int()}}, "crc"},
        {{{"Timestamp", IndexType::Int()}}, "Timestamp"},
        {{{"size", IndexType::String()}}, "size"},
        {{{"__unused_2__", IndexType::Int()}}, "__UNUSED_2__"},
    };
    for (const auto& [definitions, name] : clashes) {
        EXPECT_EQ(failure<std::invalid_argument>(
                      [&, definitions = definitions] { api->setIndexDefinitions("idx", definitions); }),
                  clash + name);
    }
    // Nothing was stored, and the layer can still be defined.
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM INDEX_DEFINITION"), 0);
    api->setIndexDefinitions("idx", {{"n", IndexType::Int()}});
    EXPECT_EQ(api->getIndexDefinitions().size(), 1u);
}

TEST_F(IndexApiTest, AFailedDefinitionLeavesNoEntryBehind) {
    // No CONFIG_LAYERS row: the foreign key fails and the transaction is rolled back.
    EXPECT_ANY_THROW(api->setIndexDefinitions("ghost", {{"n", IndexType::Int()}}));
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'INDEX_GHOST_INDEXES'"), 0);
    EXPECT_EQ(failure<NotFound>([&] { api->performQuery("ghost", "n==1"); }), "Layer ghost does not exist.");
    addLayer(*database, "ghost", "index");
    api->setIndexDefinitions("ghost", {{"n", IndexType::Int()}});
    api->insertIndexes("ghost", {row(1, {{"n", IndexValue::intValue(1)}})});
    EXPECT_EQ(select("n==1", "ghost"), std::vector<int>{1});
}

TEST_F(IndexApiTest, RedefiningALayerIsAnAssertionAndTouchesNothing) {
    api->setIndexDefinitions("idx", {{"n", IndexType::Int()}});
    EXPECT_EQ(failure<AssertionFailure>([&] {
                  api->setIndexDefinitions("idx", {{"m", IndexType::Int()}});
              }),
              "assertion failed: Attempt to re-define index table for layer idx");
    reopen();
    EXPECT_EQ(failure<AssertionFailure>([&] {
                  api->setIndexDefinitions("idx", {{"m", IndexType::Int()}});
              }),
              "assertion failed: Attempt to re-define index table for layer idx");
    EXPECT_EQ(api->getIndexDefinitionsForLayer("idx"), (IndexApi::Definitions{{"n", IndexType::Int()}}));
}

TEST_F(IndexApiTest, DefinitionReadsCheckTheLayer) {
    EXPECT_EQ(failure<NotFound>([&] { api->getIndexDefinitionsForLayer("x"); }), "Layer x does not exist.");
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->getIndexDefinitionsForLayer("vol"); }),
              "Invalid layer type. vol (of type volatile) is not of type index.");
    EXPECT_EQ(failure<NotFound>([&] { api->getIndexDefinitionsForLayer("idx"); }), "next on empty iterator");
    EXPECT_TRUE(api->getIndexDefinitions().empty());
}

TEST_F(IndexApiTest, ALayerWithoutFieldsWorksAfterReopening) {
    api->setIndexDefinitions("idx", {});
    EXPECT_EQ(columnsOf(*database, "INDEX_IDX_INDEXES").back(), "__UNUSED_4__ INTEGER");
    api->insertIndexes("idx", {row(1, {})});
    reopen();
    EXPECT_TRUE(api->getIndexDefinitionsForLayer("idx").empty());
    EXPECT_TRUE(api->getIndexDefinitions().empty());
    api->insertIndexes("idx", {row(2, {})});
    EXPECT_EQ(select("size=ge=1"), (std::vector<int>{1, 2}));
}

TEST_F(IndexApiTest, RowsRoundTripThroughTheirSlots) {
    api->setIndexDefinitions("idx", {{"b", IndexType::Bool()},
                                     {"s", IndexType::String()},
                                     {"t", IndexType::TimeWindow(600000)},
                                     {"tile", IndexType::OstrelTile(1)}});
    const Partition full(uuid(1), 10, std::string("0aff"), std::string("crc"), std::string("meta"),
                         Index::Instant(std::chrono::milliseconds(1234)),
                         {{"b", IndexValue::boolValue(true)},
                          {"s", IndexValue::stringValue("x")},
                          {"t", IndexValue::timeWindowValue(1234567, 600000)},
                          {"tile", IndexValue::ostrelTileValue(5, 1)},
                          {"nope", IndexValue::intValue(3)}});
    api->insertIndexes("idx", {full, row(2, {})});
    EXPECT_EQ(count(*database, "SELECT b FROM INDEX_IDX_INDEXES WHERE ID = ?", {uuid(1)}), 1);
    EXPECT_EQ(count(*database, "SELECT t FROM INDEX_IDX_INDEXES WHERE ID = ?", {uuid(1)}), 1200000);
    const auto rows = api->performQuery("idx", "id==" + uuid(1));
    ASSERT_EQ(rows.size(), 1u);
    const Partition expected(uuid(1), 10, std::string("0aff"), std::string("crc"), std::string("meta"),
                             Index::Instant(std::chrono::milliseconds(1234)),
                             {{"b", IndexValue::boolValue(true)},
                              {"s", IndexValue::stringValue("x")},
                              {"t", IndexValue::timeWindowValue(1200000, 600000)},
                              {"tile", IndexValue::ostrelTileValue(5, 1)}});
    EXPECT_EQ(rows[0], expected);
    EXPECT_TRUE(api->performQuery("idx", "id==" + uuid(2))[0].fields().empty());

    // Inserts are all or nothing; an empty insert succeeds.
    EXPECT_ANY_THROW(api->insertIndexes("idx", {row(3, {}), row(3, {})}));
    EXPECT_ANY_THROW(api->insertIndexes("idx", {row(4, {}), row(1, {})}));
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM INDEX_IDX_INDEXES"), 2);
    api->insertIndexes("idx", {});
    api->performUpdate("idx", {row(5, {})}, {uuid(2)}, false);
    EXPECT_EQ(select("size=gt=0"), (std::vector<int>{1, 5}));
}

TEST_F(IndexApiTest, ANegativeTimeGoesIntoTheWindowBelowZero) {
    api->setIndexDefinitions("idx", {{"t", IndexType::TimeWindow(600000)}});
    api->insertIndexes("idx", {row(1, {{"t", IndexValue::timeWindowValue(-1, 600000)}}),
                               row(2, {{"t", IndexValue::timeWindowValue(600000, 600000)}})});
    EXPECT_EQ(select("t==-600000"), std::vector<int>{1});
    EXPECT_EQ(select("t=in=(-5)"), std::vector<int>{1});
    EXPECT_EQ(select("t=in=(659999)"), std::vector<int>{2});
}

TEST_F(IndexApiTest, DeleteByQueryRemovesRowsAndTheirBlobsOnly) {
    api->setIndexDefinitions("idx", {{"n", IndexType::Int()}});
    api->setIndexDefinitions("other", {{"n", IndexType::Int()}});
    std::vector<Partition> rows;
    for (int i = 1; i <= 5; ++i) rows.push_back(row(i, {{"n", IndexValue::intValue(i)}}));
    api->insertIndexes("idx", rows);
    for (int i = 1; i <= 5; ++i) {
        exec(*database, "INSERT INTO BLOB_DURABLE_VOLUME (LAYER, HANDLE, DATA) VALUES ('idx', ?, x'01')", {uuid(i)});
        exec(*database, "INSERT INTO BLOB_DURABLE_VOLUME (LAYER, HANDLE, DATA) VALUES ('other', ?, x'01')", {uuid(i)});
    }
    EXPECT_EQ(api->performDelete("idx", "n=le=3"), 3);
    EXPECT_EQ(select("n=gt=0"), (std::vector<int>{4, 5}));
    EXPECT_EQ(strings(*database, "SELECT HANDLE FROM BLOB_DURABLE_VOLUME WHERE LAYER = 'idx' ORDER BY HANDLE"),
              (std::vector<std::string>{uuid(4), uuid(5)}));
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_DURABLE_VOLUME WHERE LAYER = 'other'"), 5);
    EXPECT_EQ(api->performDelete("idx", "n==99"), 0);
    // A translation error deletes nothing.
    EXPECT_ANY_THROW(api->performDelete("idx", "n==x"));
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM INDEX_IDX_INDEXES"), 2);
}

TEST_F(IndexApiTest, DeletesTakeBlobsKeptInPiecesWithTheirPieces) {
    api->setIndexDefinitions("idx", {{"n", IndexType::Int()}});
    std::vector<Partition> rows;
    for (int i = 1; i <= 4; ++i) rows.push_back(row(i, {{"n", IndexValue::intValue(i)}}));
    api->insertIndexes("idx", rows);
    ds::blob::BlobApi blobs(*database);
    const db::Bytes bytes(3000, std::byte{5});
    for (int i = 1; i <= 4; ++i) {
        ds::blob::PieceWriter writer(*database);
        writer.write(bytes.data(), bytes.size());
        ASSERT_TRUE(blobs.putRuns("idx", uuid(i), {writer.finish()}));
    }
    EXPECT_EQ(api->performDelete("idx", "n=le=2"), 2);
    api->performUpdate("idx", {}, {uuid(3)}, true);
    EXPECT_EQ(strings(*database, "SELECT HANDLE FROM BLOB_DURABLE_VOLUME_RUN ORDER BY HANDLE"),
              std::vector<std::string>{uuid(4)});
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_PIECE"), 1);
    EXPECT_EQ(blobs.get("idx", uuid(4)), bytes);
}

TEST_F(IndexApiTest, LargeDeletesAndListsStayWithinTheParameterLimit) {
    api->setIndexDefinitions("idx", {{"n", IndexType::Int()}, {"s", IndexType::String()}});
    std::vector<Partition> rows;
    for (int i = 1; i <= 40000; ++i) {
        rows.push_back(
            row(i, {{"n", IndexValue::intValue(i)}, {"s", IndexValue::stringValue("v" + std::to_string(i))}}));
    }
    api->insertIndexes("idx", rows);
    std::string ints = "n=in=(", texts = "s=in=(";
    for (int i = 1; i <= 35000; ++i) {
        ints += (i > 1 ? "," : "") + std::to_string(i);
        texts += (i > 1 ? "," : "") + std::string("v") + std::to_string(i);
    }
    EXPECT_EQ(api->performQuery("idx", ints + ")").size(), 35000u);
    EXPECT_EQ(api->performQuery("idx", texts + ",'a\"b\\\\c')").size(), 35000u);
    EXPECT_EQ(api->performDelete("idx", "n=gt=100"), 39900);
    EXPECT_EQ(api->performQuery("idx", "n=out=(1,2)").size(), 98u);
}

TEST_F(IndexApiTest, PartsCutTheLayerByIds) {
    api->setIndexDefinitions("idx", {});
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->getParts("idx", 0); }),
              prefix + "numRequestedParts must be a positive number [0]");
    EXPECT_EQ(api->getParts("idx", 4), (std::vector<IndexApi::Part>{{}}));
    std::vector<Partition> rows;
    for (int i = 1; i <= 1000; ++i) rows.push_back(row(i, {}));
    api->insertIndexes("idx", rows);
    const auto parts = IndexApi(*database).getParts("idx", 1);
    EXPECT_EQ(parts, (std::vector<IndexApi::Part>{{}}));
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "two processors needed for two parts";
    const auto many = api->getParts("idx", 2);
    ASSERT_EQ(many.size(), 2u);
    EXPECT_EQ(many[0], (IndexApi::Part{std::nullopt, uuid(501)}));
    EXPECT_EQ(many[1], (IndexApi::Part{uuid(501), std::nullopt}));
    EXPECT_EQ(api->performQuery("idx", "size=gt=0", many[0]).size(), 500u);
    EXPECT_EQ(api->performQuery("idx", "size=gt=0", many[1]).size(), 500u);
}

TEST_F(IndexApiTest, ADeletedLayerAnswersNotFoundAndCanBeRecreated) {
    api->setIndexDefinitions("idx", {{"n", IndexType::Int()}});
    api->insertIndexes("idx", {row(1, {{"n", IndexValue::intValue(1)}})});
    EXPECT_EQ(select("n==1"), std::vector<int>{1});
    ds::config::ConfigApi(*database).deleteLayer("idx");
    EXPECT_EQ(failure<NotFound>([&] { api->performQuery("idx", "n==1"); }), "Layer idx does not exist.");
    EXPECT_EQ(failure<NotFound>([&] { api->insertIndexes("idx", {row(2, {})}); }), "Layer idx does not exist.");
    addLayer(*database, "idx", "index");
    api->setIndexDefinitions("idx", {{"s", IndexType::String()}});
    api->insertIndexes("idx", {row(3, {{"s", IndexValue::stringValue("x")}})});
    EXPECT_EQ(select("s==x"), std::vector<int>{3});
    // A table already missing does not stop a delete.
    exec(*database, "DROP TABLE \"INDEX_IDX_INDEXES\"");
    EXPECT_NO_THROW(ds::config::ConfigApi(*database).deleteLayer("idx"));
}

TEST_F(IndexApiTest, DefinitionsFromAFileOfOutsideOriginAreCheckedAgain) {
    api->setIndexDefinitions("idx", {{"n", IndexType::Int()}});
    // A crafted catalog: a field name that would close the quoted identifier.
    exec(*database, "INSERT INTO INDEX_DEFINITION (LAYER, NAME, TYPE) VALUES ('other', ?, 'int')",
         {std::string("x\" INTEGER); DROP TABLE \"INDEX_IDX_INDEXES\"; --")});
    reopen();
    EXPECT_EQ(failure<std::invalid_argument>([&] {
                  api->performQuery("other", "size==1");
              }).rfind(prefix + "Index name can only contain", 0),
              0u);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'INDEX_IDX_INDEXES'"), 1);
    exec(*database, "INSERT INTO INDEX_DEFINITION (LAYER, NAME, TYPE) VALUES ('vol', 'n', 'float')");
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->getIndexDefinitions(); }), "invalid indexType: float");
}

}  // namespace index_api_test
