/*
 * Checks, for a table of write operations, that each raises the database's group commit counter by
 * exactly one. A row brings three callbacks, which the test runs in order on a new database file:
 * prepare, the counted write, then a check of what it left. The counter is read between the first
 * two, so commits made by the preparation stay out of the difference.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LocalDbTestSupport.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/index/IndexApi.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByIdApi.h"

using namespace localdb_test;

namespace {

using Config = ds::model::Config;

Config::Layer layer(const std::string& id, Config::LayerType type) {
    Config::LayerFields f;
    f.id = id;
    f.name = id;
    f.summary = "s";
    f.description = "d";
    f.contentType = "application/octet-stream";
    f.layerType = type;
    return Config::Layer(f);
}

const Config::CatalogInfo info{"queued", "s", "d", std::nullopt};

// Serves both as a counted write and as the preparation of other rows. Those rely on its layer
// ids: "v" is deleted, "i" receives index definitions and "o" is the target of an object removal.
void initialize(ds::CatalogDatabase& database) {
    ds::config::ConfigApi(database).initializeConfiguration(
        info, {layer("v", Config::LayerType::Versioned), layer("i", Config::LayerType::Index),
               layer("o", Config::LayerType::Objectstore)});
}

std::size_t rowsOf(ds::CatalogDatabase& database, const std::string& table) {
    return database.run<std::size_t>([&](db::Connection& connection) {
        std::size_t rows = 0;
        // A table name can't be bound as a statement parameter, so it is joined into the text.
        // Pass only fixed names here.
        connection.query("SELECT COUNT(*) FROM \"" + table + "\"", {},
                         [&](SQLite::Statement& row) { rows = static_cast<std::size_t>(row.getColumn(0).getInt64()); });
        return rows;
    });
}

struct QueuedWriteCase {
    std::string name;
    // Runs before the counted write; its own writes are not counted.
    std::function<void(ds::CatalogDatabase&)> prepare;
    std::function<void(ds::CatalogDatabase&)> write;
    // What the write left, checked once it returned.
    std::function<void(ds::CatalogDatabase&)> check;
};

// Fills the prepare or check slot of rows that need none. The test calls both unconditionally, and
// an empty std::function would throw.
void nothing(ds::CatalogDatabase&) {}

const std::vector<QueuedWriteCase>& queuedWriteCases() {
    using IndexType = ds::model::Index::IndexType;
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<QueuedWriteCase> cases{
        {"initialize configuration", nothing, initialize,
         [](ds::CatalogDatabase& d) { EXPECT_EQ(rowsOf(d, "CONFIG_LAYERS"), 3U); }},
        {"update configuration", initialize,
         [](ds::CatalogDatabase& d) {
             // Reading the present layers falls inside the counted span, so this row also requires
             // that the read causes no group commit. The added layer makes 3 + 1 = 4 rows.
             ds::config::ConfigApi config(d);
             auto layers = config.getConfiguration().second;
             layers.push_back(layer("added", Config::LayerType::Volatile));
             config.updateConfiguration(info, layers);
         },
         [](ds::CatalogDatabase& d) { EXPECT_EQ(rowsOf(d, "CONFIG_LAYERS"), 4U); }},
        {"delete layer", initialize, [](ds::CatalogDatabase& d) { ds::config::ConfigApi(d).deleteLayer("v"); },
         [](ds::CatalogDatabase& d) { EXPECT_EQ(rowsOf(d, "CONFIG_LAYERS"), 2U); }},
        {"custom property", nothing,
         [](ds::CatalogDatabase& d) { ds::customproperties::CustomPropertiesApi(d).put("k", "v"); },
         [](ds::CatalogDatabase& d) {
             EXPECT_EQ(ds::customproperties::CustomPropertiesApi(d).get("k"), std::optional<std::string>("v"));
         }},
        {"index definitions", initialize,
         [](ds::CatalogDatabase& d) {
             ds::index::IndexApi(d).setIndexDefinitions("i", {{"n", IndexType::Int()}});
         },
         [](ds::CatalogDatabase& d) { EXPECT_EQ(rowsOf(d, "INDEX_DEFINITION"), 1U); }},
        {"soft reset", [](ds::CatalogDatabase& d) { ds::customproperties::CustomPropertiesApi(d).put("k", "v"); },
         [](ds::CatalogDatabase& d) { ds::maintenance::MaintenanceApi(d).softReset(); }, nothing},
        {"garbage collection",
         [](ds::CatalogDatabase& d) {
             // An index layer without definitions would stop the collection: versioned only.
             ds::config::ConfigApi(d).initializeConfiguration(info, {layer("v", Config::LayerType::Versioned)});
             // Stores a blob row directly, with no metadata written for it, so the collection has
             // exactly one thing to remove: it returns 1 and leaves the table empty.
             d.run<void>([](db::Connection& c) {
                 c.execute("INSERT INTO \"BLOB_DURABLE_VOLUME\" (\"LAYER\", \"HANDLE\", \"DATA\") VALUES (?, ?, ?)",
                           {std::string("v"), std::string("unnamed"), std::string("x")});
             });
         },
         [](ds::CatalogDatabase& d) { EXPECT_EQ(ds::maintenance::MaintenanceApi(d).garbageCollect(), 1); },
         [](ds::CatalogDatabase& d) { EXPECT_EQ(rowsOf(d, "BLOB_DURABLE_VOLUME"), 0U); }},
        {"object part removal", initialize,
         [](ds::CatalogDatabase& d) { ds::objectstore::BlobByIdApi(d).remove("o", "gone"); }, nothing},
    };
    return cases;
}

}  // namespace

// Every write of a catalog, configuration and maintenance included, goes through the writer queue: it is committed
// by a group commit, never on its own beside the queue.
TEST(BatchWriterQueue, EveryKindOfWriteIsCommittedByTheWriterQueue) {
    for (const auto& test : queuedWriteCases()) {
        SCOPED_TRACE(test.name);
        TempFolder folder;
        // A file of its own for each row keeps the expected table counts independent of the rows
        // before it.
        auto database = openFile(folder.file("queued.db"));
        test.prepare(*database);
        const auto before = database->db().groupCommits();
        test.write(*database);
        // A difference of 0 would mean the write went round the queue, and 2 that it was split
        // over two commits. Removing the object "gone", which was never stored, must count as one
        // too.
        EXPECT_EQ(database->db().groupCommits() - before, 1U);
        test.check(*database);
        database->close();
    }
}
