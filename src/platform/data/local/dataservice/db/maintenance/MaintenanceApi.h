#pragma once

#include <cstdint>

namespace ostrel::platform::data::local::dataservice::db {
class CatalogDatabase;
}

namespace ostrel::platform::data::local::dataservice::db::maintenance {

// Whole-database maintenance, each operation one transaction.
class MaintenanceApi {
public:
    explicit MaintenanceApi(CatalogDatabase& database) : database_(database) {}

    // Empties every table except the schema version, the configuration, the durable blobs and the index
    // definitions.
    void softReset();
    // Deletes the durable blobs that nothing in their own layer refers to; the number deleted.
    std::int32_t garbageCollect();

    static constexpr int batchSize = 1000;

private:
    CatalogDatabase& database_;
};

}  // namespace ostrel::platform::data::local::dataservice::db::maintenance
