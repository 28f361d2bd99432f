#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/catalog/layer/CatalogLayerParameter.h"
#include "platform/cli/converters/UnescapeDelimiterConverter.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/cli/validators/RequiredFieldValidator.h"

namespace ostrel::platform::cli::commands::catalog::layer::stream {

// The main parameter of every stream command: "<catalog ZRI> <layer ID>".
inline void declareCatLayer(CommandOptions& options, std::vector<std::string>& catLayer) {
    layer::declareCatalogAndLayer(options, catLayer).validateWith<RequiredFieldValidator>();
}

// The input options of the commands that publish into a stream layer: a folder or standard input cut at a delimiter,
// and how many partitions at most.
inline void declareStreamInput(CommandOptions& options, std::optional<std::string>& inputPath,
                               std::optional<std::string>& delimiter, std::optional<std::int32_t>& limit) {
    options.option("--input", inputPath).description("The input directory to read partitions from");
    options.option("--delimiter", delimiter, std::make_shared<EscapeDelimiterConverter>())
        .description("The delimiter for reading partitions from the standard input");
    options.option("--limit", limit)
        .description("The maximum number of partitions to be published")
        .validateWith<NonNegativeNumberValidator>();
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
