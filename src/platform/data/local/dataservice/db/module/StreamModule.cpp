#include "platform/data/local/dataservice/db/module/StreamModule.h"

namespace ostrel::platform::data::local::dataservice::db::module {

common::db::Action<void> StreamModule::deleteStreamVolume(const std::string& layerId) const {
    return [layerId](common::db::Connection& connection) {
        connection.execute("DELETE FROM \"STREAM_PARTITION\" WHERE \"LAYER\" = ?", {layerId});
    };
}

}  // namespace ostrel::platform::data::local::dataservice::db::module
