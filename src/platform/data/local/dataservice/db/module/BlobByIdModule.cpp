#include "platform/data/local/dataservice/db/module/BlobByIdModule.h"

namespace ostrel::platform::data::local::dataservice::db::module {

common::db::Action<void> BlobByIdModule::deleteDurableVolumePart(const std::string& layerId) const {
    return [layerId](common::db::Connection& connection) {
        connection.execute("DELETE FROM \"DURABLE_VOLUME_PART\" WHERE \"LAYER\" = ?", {layerId});
    };
}

}  // namespace ostrel::platform::data::local::dataservice::db::module
