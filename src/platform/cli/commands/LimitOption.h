#pragma once

#include <string>

#include "platform/cli/CommandOptions.h"

namespace ostrel::platform::cli::commands {

// The --limit option of a listing: "Specifies the maximum number of <counted>, the default value is <byDefault>";
// the builder returned takes further checks.
template <class T>
OptionBuilder declareLimit(CommandOptions& options, T& limit, const std::string& counted, int byDefault) {
    return options.option("--limit", limit)
        .description("Specifies the maximum number of " + counted + ", the default value is " +
                     std::to_string(byDefault));
}

}  // namespace ostrel::platform::cli::commands
