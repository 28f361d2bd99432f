#pragma once

#include <optional>
#include <string>

#include "base/config/Config.h"

namespace ostrel::platform::data::client {

namespace ConfigOps {
// The text at `path`, absent when the path does not exist.
std::optional<std::string> getOption(const base::config::Config& config, const std::string& path);
}  // namespace ConfigOps

}  // namespace ostrel::platform::data::client
