#pragma once

#include <spdlog/logger.h>

#include <functional>
#include <memory>
#include <string>

#include "base/log/FormatOnce.h"

namespace ostrel::platform::data::local::common::db {

// The logger of a class given by its qualified name; log lines show the short name (the part after the last ".").
std::shared_ptr<spdlog::logger> namedLogger(const std::string& qualifiedName);

// Notices are what a user must act on (a file to give another mode, say): they show whatever the log level.

// Writes `text` on one line of standard error the first time `key` is seen in the process; later calls with the key
// write nothing.
void noticeOnce(const std::string& key, const std::string& text);

// Where notices go: the command line's standard error, set as it starts the service; empty for std::cerr.
void setNoticeSink(std::function<void(const std::string& text)> sink);

// A warning the user must act on, once per key: a line of `logger` where it writes warnings (the log is on and shows
// it), a notice (noticeOnce) where it does not, so that it shows once either way.
void warnOnce(const std::shared_ptr<spdlog::logger>& logger, const std::string& key, const std::string& text);

}  // namespace ostrel::platform::data::local::common::db
