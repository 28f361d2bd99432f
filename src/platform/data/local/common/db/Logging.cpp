#include "platform/data/local/common/db/Logging.h"

#include <iostream>
#include <mutex>
#include <set>

#include "base/log/Log.h"

namespace ostrel::platform::data::local::common::db {

std::shared_ptr<spdlog::logger> namedLogger(const std::string& qualifiedName) {
    const auto dot = qualifiedName.rfind('.');
    return base::log::getLogger(dot == std::string::npos ? qualifiedName : qualifiedName.substr(dot + 1));
}

void noticeOnce(const std::string& key, const std::string& text) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard lock(mutex);
    if (!told.insert(key).second) return;
    std::cerr << text << std::endl;
}

}  // namespace ostrel::platform::data::local::common::db
