#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/local/LocalDbTestSupport.h"
#include "platform/data/local/common/db/Query.h"
#include "platform/data/local/dataservice/db/module/CatalogSchema.h"

using namespace localdb_test;

namespace {

// In memory mode the catalog is one shared-cache database: a read on another connection while the collection's
// transaction is open would meet its table locks. The collection reads the index definitions on its own
// connection, so it neither waits nor retries.
TEST(GarbageCollection, InSharedCacheMemoryModeWithIndexLayers) {
    FakeTime time;
    auto database = openMemory("gc-memory", time.settings(std::chrono::milliseconds(1000)));
    for (const std::string layer : {"idx-a", "idx-b"}) {
        addLayer(*database, layer, "index");
        exec(*database, "INSERT INTO INDEX_DEFINITION (LAYER, NAME, TYPE) VALUES (?, 'f', 'int')", {layer});
        const auto table = db::quoteIdentifier(ds::module::indexTableName(layer));
        exec(*database, "CREATE TABLE " + table + " (ID VARCHAR(254) NOT NULL PRIMARY KEY, TIMESTAMP TIMESTAMP)");
        exec(*database, "INSERT INTO " + table + " VALUES ('used', 1)");
        exec(*database, "INSERT INTO BLOB_DURABLE_VOLUME VALUES (?, 'used', x'01')", {layer});
        exec(*database, "INSERT INTO BLOB_DURABLE_VOLUME VALUES (?, 'stale', x'01')", {layer});
    }
    addLayer(*database, "v", "versioned");
    exec(*database, "INSERT INTO BLOB_DURABLE_VOLUME VALUES ('v', 'stale', x'01')");

    EXPECT_EQ(maintenance(database).garbageCollect(), 3);
    EXPECT_TRUE(time.pauses.empty());
    EXPECT_EQ(strings(*database, "SELECT LAYER || '/' || HANDLE FROM BLOB_DURABLE_VOLUME ORDER BY 1"),
              (std::vector<std::string>{"idx-a/used", "idx-b/used"}));
    EXPECT_EQ(maintenance(database).garbageCollect(), 0);
    database->close();
}

}  // namespace
