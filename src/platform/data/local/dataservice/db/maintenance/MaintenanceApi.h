#pragma once

#include <cstdint>
#include <string>

#include "platform/data/local/common/db/Database.h"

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

    // The blobs of versioned layers that no partition names, neither of a committed version nor of the open
    // publication, deleted within the caller's transaction; the number deleted. Only the blobs of the record of
    // unnamed blobs are looked at, each by its key. With `skipOpenLayers` the layers of the open publication are
    // left alone, as its uploads may still be under way in another process.
    static common::db::Action<std::int32_t> collectUnnamedBlobs(bool skipOpenLayers);
    // Removes from the record of unnamed blobs the blobs of `layer` that a committed partition names, within the
    // caller's transaction (a publication's commit): the record keeps only what may be unnamed.
    static common::db::Action<void> forgetNamedBlobs(const std::string& layer);
    // That collection in one transaction of its own, skipping the open publication's layers, with the loose pieces
    // (at service start); the number of blobs and runs deleted. Nothing recorded: a read, no transaction.
    std::int32_t collectUnnamedBlobs();
    // Deletes the pieces of the runs that no blob names (the record of open runs), which a piece writer cut off by
    // a crash leaves behind, within the caller's transaction; the number of runs deleted. Only for a start: the
    // runs of writers still under way are named by no blob either.
    static common::db::Action<std::int32_t> collectLoosePieces();

    static constexpr int batchSize = 1000;

private:
    CatalogDatabase& database_;
};

}  // namespace ostrel::platform::data::local::dataservice::db::maintenance
