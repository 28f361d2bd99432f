#pragma once

#include <spdlog/logger.h>

#include <memory>
#include <string>

#include "base/log/FormatOnce.h"

namespace ostrel::platform::data::local::common::db {

// The logger of a class given by its qualified name; log lines show the short name (the part after the last ".").
std::shared_ptr<spdlog::logger> namedLogger(const std::string& qualifiedName);

// Prints `text` on a line of standard error the first time `key` is seen in the process.
void noticeOnce(const std::string& key, const std::string& text);

}  // namespace ostrel::platform::data::local::common::db
