/*
 * Builds a deferred delete of one layer's object rows; as they go, a trigger records their
 * complete blobs as unnamed for collection.
 */
#include "platform/data/local/dataservice/db/module/BlobByKeyModule.h"

namespace ostrel::platform::data::local::dataservice::db::module {

common::db::Action<void> BlobByKeyModule::deleteObjectMetadata(const std::string& layerId) const {
    return [layerId](common::db::Connection& connection) {
        connection.execute("DELETE FROM \"METADATA_OBJECT\" WHERE \"LAYER\" = ?", {layerId});
    };
}

}  // namespace ostrel::platform::data::local::dataservice::db::module
