#include "platform/data/local/common/db/Logging.h"

#include <spdlog/spdlog.h>

#include <mutex>

namespace ostrel::platform::data::local::common::db {

std::shared_ptr<spdlog::logger> namedLogger(const std::string& name) {
    if (auto existing = spdlog::get(name)) return existing;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (auto existing = spdlog::get(name)) return existing;
    auto base = spdlog::default_logger();
    auto logger = std::make_shared<spdlog::logger>(name, base->sinks().begin(), base->sinks().end());
    logger->set_level(base->level());
    spdlog::register_logger(logger);
    return logger;
}

}  // namespace ostrel::platform::data::local::common::db
