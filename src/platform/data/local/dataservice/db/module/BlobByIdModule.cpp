#include "platform/data/local/dataservice/db/module/BlobByIdModule.h"

namespace ostrel::platform::data::local::dataservice::db::module {

common::db::Action<void> BlobByIdModule::deleteDurableVolumePart(const std::string& layerId) const {
    return [layerId](common::db::Connection& connection) {
        // A part kept in place for a reader that an earlier build recorded would outlive its layer, which the
        // layer's key refuses: those readers end (with a failure) as the layer goes. A reader of this build keeps a
        // copy of its parts (blob::RetiredRows).
        connection.execute("DELETE FROM \"DURABLE_VOLUME_PART_READER\" WHERE \"LAYER\" = ?", {layerId});
        connection.execute("DELETE FROM \"DURABLE_VOLUME_PART\" WHERE \"LAYER\" = ?", {layerId});
    };
}

}  // namespace ostrel::platform::data::local::dataservice::db::module
