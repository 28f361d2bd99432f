/*
 * Registers the two throughput limits of a stream layer on a command's option list. Parsed values
 * land in the caller's optionals, and layer update reads an empty one as "no change".
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/converters/DataInOutConverter.h"

namespace ostrel::platform::cli::commands::catalog::layer {

// The `--data-in` and `--data-out` options of stream layers, shared by layer add and update.
inline void declareThroughputOptions(CommandOptions& options, std::optional<std::int64_t>& dataIn,
                                     std::optional<std::int64_t>& dataOut) {
    // Layer update passes this number unscaled to updateDataInThroughputKbps, so the converter has
    // to deliver kilobytes even though a bare number on the command line means megabytes.
    options.option("--data-in", dataIn, std::make_shared<DataInOutConverter>())
        .description(
            "Max throughput for incoming data of the layer\n  Default value is 1MB\n  Min/max value: 100KB/32MB\n  "
            "Supported modifiers to switch from KB to MB and vice versa\n  If modifier is not present MB is used by "
            "default");
    // The default in the text is help only: nothing here sets a value when the option is missing.
    options.option("--data-out", dataOut, std::make_shared<DataInOutConverter>())
        .description(
            "Max throughput for outgoing data of the layer\n  Default value is 4MB\n  Min/max value: 100KB/64MB\n  "
            "Supported modifiers to switch from KB to MB and vice versa\n  If modifier is not present MB is used by "
            "default");
}

}  // namespace ostrel::platform::cli::commands::catalog::layer
