#pragma once

#include <optional>
#include <set>
#include <string>

#include "platform/cli/CommandOptions.h"

namespace ostrel::platform::cli::commands::catalog {

// `--tags` and `--notifications`, which catalog create and update declare alike.
inline void declareTagsAndNotifications(CommandOptions& options, std::set<std::string>& tags,
                                        std::optional<bool>& notifications) {
    options.option("--tags", tags)
        .variableArity()
        .noSplit()
        .description("Keywords describing the catalog separated by space");
    options.option("--notifications", notifications)
        .description("Boolean option. If set to true - enables catalog notifications");
}

}  // namespace ostrel::platform::cli::commands::catalog
