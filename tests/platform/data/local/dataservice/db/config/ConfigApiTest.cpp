/*
 * Checks the stored catalog configuration against a SQLite file: the states a catalog can be in,
 * the rules for replacing its layer list, the mapping of records to columns, the deletion of
 * layers and the translation of foreign-key refusals. Calls go through ConfigApi, or through steps
 * that the database runs. Raw SQL creates states that the interface itself refuses to make, and
 * counts the rows behind it afterwards. Failures are compared by their exact message, so a change
 * of wording breaks these tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/local/LocalDbTestSupport.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/db/Query.h"
#include "platform/data/local/dataservice/db/blob/RetiredRows.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/module/ConfigModule.h"

namespace config_api_test {

using namespace localdb_test;

namespace {

using ds::model::Config;
using ostrel::platform::data::local::common::NoSuchElementException;
using LayerType = Config::LayerType;

const Config::CatalogInfo info{"catalog", "summary", "description", std::nullopt};

// The optional fields stay unset. Two calls with the same id and type therefore give equal layers,
// which lets the tests build an expected layer again instead of keeping the first one.
Config::Layer layer(const std::string& id, LayerType type = LayerType::Versioned) {
    Config::LayerFields f;
    f.id = id;
    f.name = "name of " + id;
    f.summary = "s";
    f.description = "d";
    f.contentType = "application/octet-stream";
    f.layerType = type;
    return Config::Layer(f);
}

std::vector<std::string> ids(const std::vector<Config::Layer>& layers) {
    std::vector<std::string> out;
    for (const auto& l : layers) out.push_back(l.id());
    return out;
}

// The message of the failure of `call`, of type E.
template <class E, class F>
std::string failure(F&& call) {
    // The handler for E stands first, so a class derived from E counts as E. Another standard
    // exception comes back with a prefix, so a wrong type shows up as a text mismatch and does not
    // end the test.
    try {
        call();
    } catch (const E& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other failure: ") + e.what();
    }
    return "no failure";
}

// Members are built in the order they are declared: the folder gives the path, the database opens
// there, and the interface refers to the database. Moving one up would use a member before it
// exists. The destructor body closes the database while all of them are still alive.
struct ConfigApiTest : ::testing::Test {
    TempFolder folder;
    std::shared_ptr<ds::CatalogDatabase> database = openFile(folder.file("config.db"));
    ds::config::ConfigApi config{*database};
    ~ConfigApiTest() override { database->close(); }
};

TEST_F(ConfigApiTest, ThreeStates) {
    // Not initialized.
    EXPECT_FALSE(config.isInitialized());
    // Reading and updating are both refused on an uninitialized catalog, but with different
    // messages.
    EXPECT_EQ(failure<std::invalid_argument>([&] { config.getConfiguration(); }), "Catalog is not initialized");
    EXPECT_EQ(failure<std::invalid_argument>([&] { config.updateConfiguration(info, {}); }),
              "Catalog database is not initialized. This database is invalid and should be deleted.");

    // Initialized.
    config.initializeConfiguration(info, {});
    EXPECT_TRUE(config.isInitialized());
    auto [stored, layers] = config.getConfiguration();
    EXPECT_EQ(stored, info);
    EXPECT_TRUE(layers.empty());
    const Config::CatalogInfo other{"other", "", "", std::vector<std::string>{"t"}};
    EXPECT_EQ(failure<std::invalid_argument>([&] { config.initializeConfiguration(other, {layer("a")}); }),
              "Catalog is already initialized");
    // The refused call must leave neither its own information nor its layer "a" behind.
    EXPECT_EQ(config.getConfiguration(), std::make_pair(info, std::vector<Config::Layer>{}));

    // Broken: two catalog-information rows.
    exec(*database, "INSERT INTO CONFIG_INFO VALUES ('second', 's', 'd', NULL)");
    // Two rows still count as initialized, so this question alone does not show that the
    // configuration can be read.
    EXPECT_TRUE(config.isInitialized());
    EXPECT_EQ(failure<std::invalid_argument>([&] { config.getConfiguration(); }),
              "Multiple catalog info! The database is invalid.");
    EXPECT_EQ(failure<std::invalid_argument>([&] { config.initializeConfiguration(other, {}); }),
              "Catalog is already initialized");
    // An update works where the read fails. It replaces both rows by a single one, and after that
    // the configuration can be read again.
    config.updateConfiguration(other, {});
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM CONFIG_INFO"), 1);
    EXPECT_EQ(config.getConfiguration().first, other);
}

TEST_F(ConfigApiTest, InitializeWithDuplicateIdsIsAConflictAndWritesNothing) {
    // The second "a" breaks a unique key. The checks after it find neither catalog information nor
    // the first "a", so the call must take effect as a whole or not at all.
    EXPECT_THROW(config.initializeConfiguration(info, {layer("a"), layer("a")}), engine::UniqueKeyViolationException);
    EXPECT_FALSE(config.isInitialized());
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM CONFIG_LAYERS"), 0);
}

TEST_F(ConfigApiTest, ConcurrentInitializationsStoreOneConfiguration) {
    // How the two threads interleave is up to the scheduler, so one round could pass by luck. Each
    // round starts from a new, uninitialized database file.
    for (int round = 0; round < 5; ++round) {
        TempFolder own;
        auto shared = openFile(own.file("race.db"));
        // Sized before the threads start: each thread writes only its own element, and the vector
        // never reallocates under them, so no lock is needed.
        std::vector<std::string> outcomes(2);
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i) {
            // The index is captured by value because the loop goes on changing its variable while
            // the thread runs. Each thread has its own ConfigApi, and the two meet only in the
            // shared database.
            threads.emplace_back([&, i] {
                ds::config::ConfigApi api(*shared);
                const Config::CatalogInfo mine{"catalog " + std::to_string(i), "", "", std::nullopt};
                outcomes[i] = failure<std::invalid_argument>(
                    [&] { api.initializeConfiguration(mine, {layer("l" + std::to_string(i))}); });
            });
        }
        // Joining makes both results visible here, so they must not be read before it.
        for (auto& t : threads) t.join();
        // Either thread may win. Sorting gives a fixed order, in which "Catalog..." precedes "no
        // failure" because capital letters sort before small ones.
        std::sort(outcomes.begin(), outcomes.end());
        EXPECT_EQ(outcomes, (std::vector<std::string>{"Catalog is already initialized", "no failure"}));
        EXPECT_EQ(count(*shared, "SELECT COUNT(*) FROM CONFIG_INFO"), 1);
        // One layer row shows that the losing call did not leave its layer behind.
        EXPECT_EQ(count(*shared, "SELECT COUNT(*) FROM CONFIG_LAYERS"), 1);
        shared->close();
    }
}

TEST_F(ConfigApiTest, LayersComeBackInTheOrderLastWritten) {
    config.initializeConfiguration(info, {layer("b"), layer("a"), layer("c")});
    EXPECT_EQ(ids(config.getConfiguration().second), (std::vector<std::string>{"b", "a", "c"}));
    // The ids are the same as before and only their order differs, so the update has to store the
    // order itself and not just changed fields.
    config.updateConfiguration(info, {layer("c"), layer("b"), layer("a")});
    EXPECT_EQ(ids(config.getConfiguration().second), (std::vector<std::string>{"c", "b", "a"}));
    // Removing the first, middle or last layer must not reorder the others: c, b, a without b is
    // c, a.
    config.deleteLayer("b");
    EXPECT_EQ(ids(config.getConfiguration().second), (std::vector<std::string>{"c", "a"}));
    config.updateConfiguration(info, {layer("a"), layer("c")});
    EXPECT_EQ(ids(config.getConfiguration().second), (std::vector<std::string>{"a", "c"}));
}

TEST_F(ConfigApiTest, UpdateRules) {
    config.initializeConfiguration(info, {layer("b"), layer("a", LayerType::Stream)});
    const Config::CatalogInfo renamed{"renamed", "s", "d", std::nullopt};
    struct Refused {
        std::vector<Config::Layer> layers;
        std::string message;
    };
    // Each entry pairs a layer list with the message it must cause. Missing ids are listed in
    // stored order, hence "b,a" and not "a,b".
    const std::vector<Refused> refused{
        {{}, "It is not allowed to remove layers. Missing item(s) in new configuration: b,a"},
        // The removal check comes before the type check.
        {{layer("a", LayerType::Index)}, "It is not allowed to remove layers. Missing item(s) in new configuration: b"},
        {{layer("a"), layer("b")}, "Cannot change layerType of layer: a"},
        // A second entry of one id is compared with the type that the first one wrote.
        {{layer("a", LayerType::Stream), layer("b"), layer("b", LayerType::Volatile)},
         "Cannot change layerType of layer: b"},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(failure<std::invalid_argument>([&] { config.updateConfiguration(renamed, r.layers); }), r.message);
        // The stored state is compared after each refusal. This shows that the new catalog
        // information was not written either, and that the next case starts from the same state.
        EXPECT_EQ(config.getConfiguration(),
                  std::make_pair(info, std::vector<Config::Layer>{layer("b"), layer("a", LayerType::Stream)}));
    }

    // Everything but the type may change; the layer's data rows stay with it.
    exec(*database, "INSERT INTO BLOB_DURABLE_VOLUME VALUES ('b', 'h', x'01')");
    // Starts from the fields of "b" as stored, so the layer type stays the same and the update is
    // allowed.
    auto f = layer("b").fields();
    f.partitioning = Config::Partitioning::OstrelTile;
    f.levels = std::vector<std::int32_t>{12, 14};
    f.ttl = 60000;
    f.tags = std::vector<std::string>{"x"};
    // An update may add layers as well: "n" is new here, while "b" and "a" are changed or kept.
    config.updateConfiguration(renamed,
                               {Config::Layer(f), layer("a", LayerType::Stream), layer("n", LayerType::Index)});
    // Clearing a field has to reach the row: the tags must read back as absent and not as the "x"
    // of the update before. A ttl of -1 is accepted because the layer is not volatile.
    f.tags.reset();
    f.ttl = -1;
    config.updateConfiguration(renamed,
                               {layer("a", LayerType::Stream), Config::Layer(f), layer("n", LayerType::Index)});
    auto [stored, layers] = config.getConfiguration();
    EXPECT_EQ(stored, renamed);
    EXPECT_EQ(layers, (std::vector<Config::Layer>{layer("a", LayerType::Stream), Config::Layer(f),
                                                  layer("n", LayerType::Index)}));
    // Writing a layer by deleting and inserting its row could take dependent rows along. The count
    // of 1 shows that the blob row outlived both updates.
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_DURABLE_VOLUME WHERE LAYER = 'b'"), 1);
}

TEST_F(ConfigApiTest, LayersWithoutCatalogInformationFailTheRemovalCheckFirst) {
    // The helper writes only the layer row, which gives a state that initializeConfiguration does
    // not leave: layers without catalog information.
    addLayer(*database, "a", "versioned");
    EXPECT_EQ(failure<std::invalid_argument>([&] { config.updateConfiguration(info, {}); }),
              "It is not allowed to remove layers. Missing item(s) in new configuration: a");
    // With "a" listed nothing is removed, so the call gets past that check and fails on the absent
    // catalog information.
    EXPECT_EQ(failure<std::invalid_argument>([&] { config.updateConfiguration(info, {layer("a")}); }),
              "Catalog database is not initialized. This database is invalid and should be deleted.");
}

TEST_F(ConfigApiTest, RowMappingKeepsAbsentAndEmptyApart) {
    // Three layers cover the mapping: one with its optional fields filled, one whose lists are
    // present but empty, and one with nothing optional set.
    Config::LayerFields full = layer("full").fields();
    full.coverage = std::vector<std::string>{"DE", "FR-75"};
    full.schema = ostrel::zri::ZRI::fromString("zri:p:schema::acc:group:artifact:1.0.0");
    full.contentEncoding = "gzip";
    full.partitioning = Config::Partitioning::OstrelTile;
    full.levels = std::vector<std::int32_t>{12, 14};
    full.digest = "sha256";
    full.crc = "crc32c";
    // An empty entry between two others survives, since "a,,b" still splits into three parts.
    full.tags = std::vector<std::string>{"a", "", "b"};
    full.billingTags = std::vector<std::string>{"bill"};
    full.ttl = 3600000;
    full.layerType = LayerType::Volatile;
    Config::LayerFields empty = layer("empty").fields();
    empty.coverage = std::vector<std::string>{};
    empty.levels = std::vector<std::int32_t>{};
    empty.tags = std::vector<std::string>{};
    empty.billingTags = std::vector<std::string>{};
    empty.partitioning = Config::Partitioning::Generic;
    const Config::CatalogInfo emptyTags{"n", "", "", std::vector<std::string>{}};
    const std::vector<Config::Layer> layers{Config::Layer(full), Config::Layer(empty), layer("absent")};
    config.initializeConfiguration(emptyTags, layers);

    EXPECT_EQ(config.getConfiguration(), std::make_pair(emptyTags, layers));
    EXPECT_EQ(config.getLayer("full"), layers[0]);
    // SQLite's quote() shows an empty text as '' and an absent value as NULL, so the two cannot be
    // mistaken for each other in the result.
    EXPECT_EQ(strings(*database, "SELECT quote(TAGS) FROM CONFIG_INFO"), std::vector<std::string>{"''"});
    // Joining with || gives NULL as soon as one operand is NULL. Each column that may be absent is
    // therefore quoted first; otherwise the row of "absent" would collapse into a single NULL.
    const std::string columns =
        "quote(COVERAGE) || ' ' || quote(SCHEMA) || ' ' || quote(PARTITIONING) || ' ' || quote(LEVELS) || ' ' || "
        "LAYER_TYPE || ' ' || quote(TAGS) || ' ' || quote(BILLING_TAGS) || ' ' || quote(TTL)";
    EXPECT_EQ(strings(*database, "SELECT " + columns + " FROM CONFIG_LAYERS ORDER BY rowid"),
              (std::vector<std::string>{
                  "'DE,FR-75' 'zri:p:schema::acc:group:artifact:1.0.0' 'ostreltile' '12,14' volatile 'a,,b' 'bill' "
                  "3600000",
                  "'' NULL 'generic' '' versioned '' '' NULL", "NULL NULL NULL NULL versioned NULL NULL NULL"}));

    // Lists whose stored form would read back changed are refused before anything is written.
    auto lossy = layer("lossy").fields();
    // The tag "a,b" would read back as two tags, and a list holding one empty tag is stored like
    // an empty list. An empty entry at the end is refused too, although one in the middle is kept.
    for (const auto& tags : std::vector<std::vector<std::string>>{{"a,b"}, {""}, {"a", ""}}) {
        lossy.tags = tags;
        EXPECT_THROW(config.updateConfiguration(info, {layers[0], layers[1], layers[2], Config::Layer(lossy)}),
                     std::invalid_argument);
    }
    // The refused updates carried info, which differs from emptyTags, so this also shows that the
    // catalog row was left alone.
    EXPECT_EQ(config.getConfiguration(), std::make_pair(emptyTags, layers));

    // A stored row that breaks the record's checks fails the read that meets it.
    addLayer(*database, "Bad.Id", "versioned");
    // One bad row fails the whole read, even though the three other layers are valid.
    EXPECT_EQ(failure<std::invalid_argument>([&] { config.getConfiguration(); }),
              "requirement failed: Layer ID may only contain a-z, 0-9, '-' and '_' characters, layer ID given: Bad.Id");
}

TEST_F(ConfigApiTest, MissingLayers) {
    config.initializeConfiguration(info, {layer("a")});
    EXPECT_EQ(config.getLayerType("a"), LayerType::Versioned);
    // "A" differs from the stored "a" only in case, so the lookup must compare ids exactly.
    for (const std::string id : {"b", "A"}) {
        EXPECT_EQ(failure<NoSuchElementException>([&] { config.getLayer(id); }), "Layer not found: [" + id + "]");
        EXPECT_EQ(failure<NoSuchElementException>([&] { config.getLayerType(id); }), "Layer not found: [" + id + "]");
        EXPECT_EQ(failure<NoSuchElementException>([&] { config.deleteLayer(id); }), "Layer not found: [" + id + "]");
    }
    config.deleteLayer("a");
    // Deleting is not repeatable: the second call for the same layer fails like one for an id that
    // was never stored.
    EXPECT_EQ(failure<NoSuchElementException>([&] { config.deleteLayer("a"); }), "Layer not found: [a]");
}

TEST_F(ConfigApiTest, LayerTypeSteps) {
    config.initializeConfiguration(info, {layer("s", LayerType::Stream), layer("o", LayerType::Objectstore)});
    const ds::module::ConfigModule module(*database);
    // The module only builds a step, and database->run executes it and returns the layer's type.
    // The expected types are taken by value, so each call can move its own copy into the step.
    auto run = [&](const std::string& id, std::vector<LayerType> expected) {
        return database->run(module.withLayerType(id, std::move(expected)));
    };
    // An empty list of expected types accepts a layer of any type.
    EXPECT_EQ(run("s", {}), LayerType::Stream);
    EXPECT_EQ(run("o", {}), LayerType::Objectstore);
    EXPECT_EQ(run("s", {LayerType::Stream, LayerType::Stream}), LayerType::Stream);
    EXPECT_EQ(database->run(module.mapLayerType("o")), LayerType::Objectstore);
    // The exception type is the one that ConfigApi throws for a missing layer, but the wording
    // differs: "Layer x does not exist." here and "Layer not found: [x]" there.
    EXPECT_EQ(failure<NoSuchElementException>([&] { run("x", {}); }), "Layer x does not exist.");
    EXPECT_EQ(failure<NoSuchElementException>([&] { database->run(module.mapLayerType("S")); }),
              "Layer S does not exist.");
    // The message names the accepted types in the order the caller gave them, joined with "or", so
    // swapping two types changes the text.
    const std::vector<std::pair<std::vector<LayerType>, std::string>> refused{
        {{LayerType::Versioned, LayerType::Volatile}, "versioned or volatile"},
        {{LayerType::Volatile, LayerType::Versioned}, "volatile or versioned"},
        {{LayerType::Index}, "index"},
        {{LayerType::Index, LayerType::Objectstore, LayerType::Versioned}, "index or objectstore or versioned"},
    };
    for (const auto& row : refused) {
        // A plain reference for the lambda to capture; before C++20 a structured binding could not
        // be captured.
        const auto& expected = row.first;
        EXPECT_EQ(failure<std::invalid_argument>([&] { run("s", expected); }),
                  "Invalid layer type. s (of type stream) is not of type " + row.second + ".");
    }
}

// Layer deletion: every per-layer table holds rows of the deleted layer and of a kept one.

const std::vector<std::string> layerTables{"BLOB_DURABLE_VOLUME",
                                           "BLOB_VOLATILE_VOLUME",
                                           "DURABLE_VOLUME_PART",
                                           "METADATA_OBJECT",
                                           "STREAM_PARTITION",
                                           "INDEX_DEFINITION",
                                           "METADATA_PARTITION",
                                           "METADATA_PARTITION_COUNT",
                                           "METADATA_VOLATILE_PARTITION",
                                           "METADATA_CURRENT_PUBLICATION"};

// Tables without rows for the layer are left out, so an empty map means that nothing is left. Only
// tables listed in layerTables are counted, and a new per-layer table has to be added there to be
// covered. The table name is joined into the SQL because a parameter can stand only for a value.
std::map<std::string, std::int64_t> rowsOf(ds::CatalogDatabase& database, const std::string& layer) {
    std::map<std::string, std::int64_t> rows;
    for (const auto& table : layerTables) {
        const auto n = count(database, "SELECT COUNT(*) FROM " + table + " WHERE LAYER = ?", {layer});
        if (n > 0) rows[table] = n;
    }
    return rows;
}

// The comparison with sqlite_master is case-sensitive, so the name must be spelled as it was when
// the table was created.
bool tableExists(ds::CatalogDatabase& database, const std::string& name) {
    return count(database, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {name}) == 1;
}

// Rows of the layer's own type in the tables its type uses.
void fill(ds::CatalogDatabase& database, const std::string& id, LayerType type) {
    // The rows written here must match the table of expected counts in DeleteLayerOfEveryType. A
    // change to one case needs the same change there.
    switch (type) {
        case LayerType::Versioned:
            // The version row belongs to no single layer. The test fills two versioned layers, and
            // OR IGNORE lets the second one use the version 1 that is already there.
            exec(database, "INSERT OR IGNORE INTO METADATA_VERSION VALUES (1, 1, 1, NULL)");
            exec(database, "INSERT INTO METADATA_PARTITION (LAYER, PARTITION, VERSION, HANDLE) VALUES (?, 'p', 1, 'h')",
                 {id});
            exec(database, "INSERT INTO METADATA_PARTITION_COUNT VALUES (1, ?, 1)", {id});
            exec(database, "INSERT INTO BLOB_DURABLE_VOLUME VALUES (?, 'h', x'01')", {id});
            break;
        case LayerType::Volatile:
            exec(database,
                 "INSERT INTO METADATA_VOLATILE_PARTITION (LAYER, PARTITION, HANDLE, TIMESTAMP) VALUES "
                 "(?, 'p', 'h', 1)",
                 {id});
            exec(database, "INSERT INTO BLOB_VOLATILE_VOLUME VALUES (?, 'h', x'01')", {id});
            break;
        case LayerType::Stream:
            exec(database, "INSERT INTO STREAM_PARTITION (LAYER, PARTITION, HANDLE, TIMESTAMP) VALUES (?, 'p', 'h', 1)",
                 {id});
            exec(database, "INSERT INTO BLOB_DURABLE_VOLUME VALUES (?, 'h', x'01')", {id});
            break;
        case LayerType::Index:
            exec(database, "INSERT INTO INDEX_DEFINITION (LAYER, NAME, TYPE) VALUES (?, 'f', 'int')", {id});
            // An index layer also has a table of its own. Its name contains the layer id, which
            // may hold a '-', so it is not a valid identifier without quotes. rowsOf does not look
            // at this table; the test checks it with tableExists.
            exec(database, "CREATE TABLE " + db::quoteIdentifier(ds::module::indexTableName(id)) +
                               " (ID VARCHAR(254) NOT NULL PRIMARY KEY, TIMESTAMP TIMESTAMP NOT NULL)");
            exec(database, "INSERT INTO BLOB_DURABLE_VOLUME VALUES (?, 'h', x'01')", {id});
            break;
        case LayerType::Objectstore:
            exec(database, "INSERT INTO DURABLE_VOLUME_PART VALUES (?, 'b', 1, x'01')", {id});
            exec(database, "INSERT INTO METADATA_OBJECT VALUES (?, 'k', 'b', 'text/plain', NULL, 1, 1)", {id});
            break;
    }
}

TEST_F(ConfigApiTest, DeleteLayerOfEveryType) {
    // For each type, the tables that fill writes to and the number of rows expected in each.
    const std::vector<std::pair<LayerType, std::map<std::string, std::int64_t>>> types{
        {LayerType::Versioned,
         {{"METADATA_PARTITION", 1}, {"METADATA_PARTITION_COUNT", 1}, {"BLOB_DURABLE_VOLUME", 1}}},
        {LayerType::Volatile, {{"METADATA_VOLATILE_PARTITION", 1}, {"BLOB_VOLATILE_VOLUME", 1}}},
        {LayerType::Stream, {{"STREAM_PARTITION", 1}, {"BLOB_DURABLE_VOLUME", 1}}},
        {LayerType::Index, {{"INDEX_DEFINITION", 1}, {"BLOB_DURABLE_VOLUME", 1}}},
        {LayerType::Objectstore, {{"DURABLE_VOLUME_PART", 1}, {"METADATA_OBJECT", 1}}},
    };
    std::vector<Config::Layer> layers;
    for (const auto& [type, rows] : types) {
        const std::string name(base::text::enumText(type));
        // Each type gets a layer to delete and a neighbour to keep, so a deletion that forgets to
        // restrict itself to one layer is noticed.
        layers.push_back(layer("gone-" + name, type));
        layers.push_back(layer("kept-" + name, type));
    }
    config.initializeConfiguration(info, layers);
    for (const auto& [type, rows] : types) {
        const std::string name(base::text::enumText(type));
        fill(*database, "gone-" + name, type);
        fill(*database, "kept-" + name, type);
        // Confirms that the rows are there before the deletion. Without this, the empty result
        // afterwards would prove nothing, so a mismatch ends the test at once.
        ASSERT_EQ(rowsOf(*database, "gone-" + name), rows) << name;
    }
    for (const auto& [type, rows] : types) {
        const std::string name(base::text::enumText(type));
        config.deleteLayer("gone-" + name);
        // Retired parts go on the catalog's collecting thread.
        database->retired().settle();
        EXPECT_EQ(rowsOf(*database, "gone-" + name), (std::map<std::string, std::int64_t>{})) << name;
        // The neighbour of the same type uses the same tables and must keep each of its rows.
        EXPECT_EQ(rowsOf(*database, "kept-" + name), rows) << name;
    }
    // The table name holds the layer id in capitals: "gone-index" becomes
    // INDEX_GONE-INDEX_INDEXES.
    EXPECT_FALSE(tableExists(*database, "INDEX_GONE-INDEX_INDEXES"));
    EXPECT_TRUE(tableExists(*database, "INDEX_KEPT-INDEX_INDEXES"));
    // The version stays when a layer with partitions in it goes, since the partition of
    // "kept-versioned" is in the same version.
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_VERSION"), 1);
    std::vector<std::string> kept;
    for (const auto& l : config.getConfiguration().second) kept.push_back(l.id());
    EXPECT_EQ(kept, (std::vector<std::string>{"kept-versioned", "kept-volatile", "kept-stream", "kept-index",
                                              "kept-objectstore"}));
    // After the deletion an update without the layer is accepted.
    config.updateConfiguration(info, config.getConfiguration().second);
}

TEST_F(ConfigApiTest, IndexLayerWithoutItsTableCanBeDeleted) {
    config.initializeConfiguration(info, {layer("idx", LayerType::Index)});
    // Only the definition is written, not the index table, so the deletion must cope with a table
    // that does not exist.
    exec(*database, "INSERT INTO INDEX_DEFINITION (LAYER, NAME, TYPE) VALUES ('idx', 'f', 'int')");
    config.deleteLayer("idx");
    EXPECT_TRUE(config.getConfiguration().second.empty());
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM INDEX_DEFINITION"), 0);
}

TEST_F(ConfigApiTest, IndexTableNameIsQuotedWhenDropped) {
    config.initializeConfiguration(info, {});
    // A layer row written by another program, with an id that would escape naive quoting of its table name.
    const std::string crafted = "x_INDEXES\"; DROP TABLE \"CONFIG_INFO";
    // Goes past the checks of Config::Layer, which would refuse the quotes, spaces and capitals in
    // this id.
    addLayer(*database, crafted, "index");
    exec(*database, "CREATE TABLE " + db::quoteIdentifier(ds::module::indexTableName(crafted)) + " (ID TEXT)");
    // The name that plain quotes would cut out of the crafted one, which reads INDEX_X_INDEXES up
    // to its first inner quote. A deletion that does not double the inner quotes would drop this
    // table instead.
    exec(*database, "CREATE TABLE \"INDEX_X_INDEXES\" (ID TEXT)");
    config.deleteLayer(crafted);
    // The table with the full odd name is gone, so the whole id was treated as one identifier.
    EXPECT_FALSE(tableExists(*database, ds::module::indexTableName(crafted)));
    EXPECT_TRUE(tableExists(*database, "INDEX_X_INDEXES"));
    EXPECT_TRUE(tableExists(*database, "CONFIG_INFO"));
    EXPECT_TRUE(config.isInitialized());
}

TEST_F(ConfigApiTest, DeleteIsRefusedWhileTheOpenPublicationHoldsPartitionsOfTheLayer) {
    config.initializeConfiguration(info, {layer("v")});
    fill(*database, "v", LayerType::Versioned);
    // Opens a publication of version 2 next to the published version 1; the next statement puts
    // partition "q" of the layer into it.
    exec(*database, "INSERT INTO METADATA_CURRENT_PUBLICATION_VERSION VALUES (2, 1, NULL, 'token', 'v')");
    exec(*database,
         "INSERT INTO METADATA_CURRENT_PUBLICATION (LAYER, PARTITION, VERSION, HANDLE) VALUES ('v', 'q', 2, 'h2')");
    // METADATA_CURRENT_PUBLICATION is one of the counted tables, so the comparison covers the open
    // publication as well as the published rows.
    const auto before = rowsOf(*database, "v");
    EXPECT_THROW(config.deleteLayer("v"), engine::DatabaseException);
    // Rows that the deletion may have removed before it was refused must be back, so the counts of
    // all tables are compared and not just the layer row.
    EXPECT_EQ(rowsOf(*database, "v"), before);
    EXPECT_EQ(config.getLayerType("v"), LayerType::Versioned);
}

// A write into layers that the engine refuses for a foreign key fails as "Layer not found" for the first of them that
// is gone; one into layers that are all there, or a failure of another kind, goes on as it came.
TEST_F(ConfigApiTest, AForeignKeyRefusalOfAWriteIntoAGoneLayerIsThatLayerNotFound) {
    config.initializeConfiguration(info, {layer("v"), layer("w")});
    // Returns a step that runs later, inside database->write. The name is therefore copied into it
    // and not held by reference.
    const auto insertInto = [](const std::string& named) {
        return db::transactionally<void>([named](db::Connection& connection) {
            connection.execute(
                "INSERT INTO METADATA_VOLATILE_PARTITION (LAYER, PARTITION, HANDLE, TIMESTAMP) VALUES "
                "(?, 'p', 'h', 1)",
                {named});
        });
    };
    // The layers announced to intoLayers and the layer that the insert really names are given
    // separately, so that the tests can make them disagree.
    const auto write = [&](std::vector<std::string> layers, const std::string& named) {
        database->write(ds::config::ConfigApi::intoLayers(std::move(layers), insertInto(named)));
    };
    // "v" exists, and "gone" and "other" do not. The message names "gone" because it comes first
    // in the list.
    EXPECT_EQ(failure<NoSuchElementException>([&] {
                  write({"v", "gone", "other"}, "gone");
              }),
              "Layer not found: [gone]");
    EXPECT_EQ(failure<NoSuchElementException>(
                  [&] { database->write(ds::config::ConfigApi::intoLayer("gone", insertInto("gone"))); }),
              "Layer not found: [gone]");
    // Both announced layers exist, so neither can be blamed, and the engine's own error comes
    // through unchanged.
    EXPECT_EQ(failure<engine::DatabaseException>([&] {
                  write({"v", "w"}, "gone");
              }),
              "SQLite error 787 [constraint failed]: FOREIGN KEY constraint failed");
    // A valid write passes through the wrapper and leaves partition "p" of "v", which the next
    // check runs into.
    write({"v"}, "v");
    // Writing the same partition again is a duplicate key and not a foreign-key refusal. The error
    // stays as it is, although the announced layer "gone" is missing. The first 17 characters are
    // exactly the text compared.
    EXPECT_EQ(failure<engine::UniqueKeyViolationException>([&] { write({"gone"}, "v"); }).substr(0, 17),
              "SQLite error 1555");
}

}  // namespace

}  // namespace config_api_test
