#include "platform/data/local/dataservice/db/module/BlobByIdModule.h"

#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/RetiredRows.h"

namespace ostrel::platform::data::local::dataservice::db::module {

common::db::Action<void> BlobByIdModule::deleteDurableVolumePart(const std::string& layerId) const {
    return [&database = database_, layerId](common::db::Connection& connection) {
        // A part kept in place for a reader that an earlier build recorded: those readers end (with a failure) once
        // their parts are collected.
        connection.execute("DELETE FROM \"DURABLE_VOLUME_PART_READER\" WHERE \"LAYER\" = ?", {layerId});
        // The parts stay in place for the readers of this build until a collection deletes them after the commit:
        // the deletion neither waits for a reader nor makes one wait.
        database.retired().retireLayerParts(connection, layerId);
    };
}

}  // namespace ostrel::platform::data::local::dataservice::db::module
