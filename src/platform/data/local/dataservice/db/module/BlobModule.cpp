/*
 * Names the durable and volatile blob tables and builds the actions that empty them for one layer,
 * covering both whole values and blobs kept as runs of pieces.
 */
#include "platform/data/local/dataservice/db/module/BlobModule.h"

namespace ostrel::platform::data::local::dataservice::db::module {

const BlobModule::DurableVolumeTable& BlobModule::durableVolumeTable() {
    // Built once, on the first call; later calls return the same object.
    static const DurableVolumeTable table{{"BLOB_DURABLE_VOLUME", "BLOB_DURABLE_VOLUME_RUN"}};
    return table;
}

const BlobModule::VolatileVolumeTable& BlobModule::volatileVolumeTable() {
    static const VolatileVolumeTable table{{"BLOB_VOLATILE_VOLUME", "BLOB_VOLATILE_VOLUME_RUN"}};
    return table;
}

common::db::Action<void> BlobModule::deleteDurableVolume(const std::string& layerId) const {
    return [layerId](common::db::Connection& connection) {
        connection.execute("DELETE FROM \"BLOB_DURABLE_VOLUME\" WHERE \"LAYER\" = ?", {layerId});
        // Must run before the run rows go: the subquery finds the pieces through them, and durable
        // runs, unlike volatile ones, have no trigger that drops their pieces. Pieces of a run
        // with a recorded reader stay until its last reader ends.
        connection.execute(
            "DELETE FROM \"BLOB_PIECE\" WHERE \"RUN\" IN (SELECT \"RUN\" FROM \"BLOB_DURABLE_VOLUME_RUN\" WHERE "
            "\"LAYER\" = ?)",
            {layerId});
        connection.execute("DELETE FROM \"BLOB_DURABLE_VOLUME_RUN\" WHERE \"LAYER\" = ?", {layerId});
    };
}

common::db::Action<void> BlobModule::deleteVolatileVolume(const std::string& layerId) const {
    return [layerId](common::db::Connection& connection) {
        connection.execute("DELETE FROM \"BLOB_VOLATILE_VOLUME\" WHERE \"LAYER\" = ?", {layerId});
        // Each run's pieces go with its row (a trigger).
        connection.execute("DELETE FROM \"BLOB_VOLATILE_VOLUME_RUN\" WHERE \"LAYER\" = ?", {layerId});
    };
}

}  // namespace ostrel::platform::data::local::dataservice::db::module
