#include "platform/data/local/dataservice/db/module/BlobByIdModule.h"

namespace ostrel::platform::data::local::dataservice::db::module {

common::db::Action<void> BlobByIdModule::deleteDurableVolumePart(const std::string& layerId) const {
    return [layerId](common::db::Connection& connection) {
        // A part kept for its reader would outlive its layer, which the layer's key refuses: the readers of the
        // layer's blobs end (with a failure) as the layer goes.
        connection.execute("DELETE FROM \"DURABLE_VOLUME_PART_READER\" WHERE \"LAYER\" = ?", {layerId});
        connection.execute("DELETE FROM \"DURABLE_VOLUME_PART\" WHERE \"LAYER\" = ?", {layerId});
    };
}

}  // namespace ostrel::platform::data::local::dataservice::db::module
