#pragma once

#include <spdlog/logger.h>

#include <memory>
#include <string>

namespace ostrel::platform::data::local::common::db {

// The logger of that name, created on first use with the sinks of the default logger.
std::shared_ptr<spdlog::logger> namedLogger(const std::string& name);

}  // namespace ostrel::platform::data::local::common::db
