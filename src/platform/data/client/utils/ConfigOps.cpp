/*
 * Reads an optional text setting, checking first that the path exists so that a missing one is no
 * error.
 */
#include "platform/data/client/utils/ConfigOps.h"

namespace ostrel::platform::data::client {

std::optional<std::string> ConfigOps::getOption(const base::config::Config& config, const std::string& path) {
    if (!config.hasPath(path)) return std::nullopt;
    return config.getString(path);
}

}  // namespace ostrel::platform::data::client
