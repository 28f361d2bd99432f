#include "platform/data/local/common/db/Logging.h"

#include "base/log/Log.h"

namespace ostrel::platform::data::local::common::db {

std::shared_ptr<spdlog::logger> namedLogger(const std::string& qualifiedName) {
    const auto dot = qualifiedName.rfind('.');
    return base::log::getLogger(dot == std::string::npos ? qualifiedName : qualifiedName.substr(dot + 1));
}

}  // namespace ostrel::platform::data::local::common::db
