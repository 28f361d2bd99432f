#pragma once

#include <optional>
#include <set>
#include <string>
#include <type_traits>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/validators/LongOrKeyWordOffValidator.h"
#include "platform/cli/validators/PathToFileValidator.h"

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

// `--config`, the definition file that catalog create and update lay their options over.
inline void declareConfigFile(CommandOptions& options, std::optional<std::string>& path) {
    options.option("--config", path)
        .description("The path to the configuration file to update catalog with")
        .validateWith<PathToFileValidator>();
}

// `--auto-version-deletion` and `--ttl`: numbers for create; for update (as text) a number or the key word 'off'.
template <class T>
void declareVersionDeletion(CommandOptions& options, std::optional<T>& versionsToKeep, std::optional<T>& ttlDays) {
    constexpr bool takesOff = std::is_same_v<T, std::string>;
    const std::string offKind = takesOff ? "Long option or key word 'off'. " : "";
    [[maybe_unused]] OptionBuilder count =
        options.option("--auto-version-deletion", versionsToKeep)
            .description((takesOff ? offKind : "Long option. ") +
                         "Defines the maximum number of catalog versions to keep at a time");
    if constexpr (takesOff) count.validateWith<LongOrKeyWordOffValidator>();
    [[maybe_unused]] OptionBuilder days =
        options.option("--ttl", ttlDays)
            .description(offKind +
                         "Defines the number of days to keep versions, counting from their creation "
                         "time. The minimum ttl value is 3 days");
    if constexpr (takesOff) days.validateWith<LongOrKeyWordOffValidator>();
}

}  // namespace ostrel::platform::cli::commands::catalog
