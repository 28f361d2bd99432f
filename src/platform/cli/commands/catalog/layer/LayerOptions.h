#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/converters/DataInOutConverter.h"
#include "platform/cli/converters/DigestConverter.h"
#include "platform/cli/validators/ContentTypeValidator.h"
#include "platform/cli/validators/LayerProperties.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "platform/data/client/model/LayerSettings.h"
#include "platform/data/client/model/LayerType.h"

// The options that layer add and update declare alike.
namespace ostrel::platform::cli::commands::catalog::layer {

// Each option given (the first of a pair) must apply to the layer type: Rules::fieldApplicable fails where it does
// not (the rules of add or of update).
template <class Rules>
void checkApplicable(data::client::model::LayerTypeName type,
                     std::span<const std::pair<bool, LayerProperties>> options) {
    for (const auto& [given, property] : options) {
        if (given) Rules::fieldApplicable(type, property);
    }
}

// `--data-in` and `--data-out` of stream layers.
inline void declareThroughputOptions(CommandOptions& options, std::optional<std::int64_t>& dataIn,
                                     std::optional<std::int64_t>& dataOut) {
    options.option("--data-in", dataIn, std::make_shared<DataInOutConverter>())
        .description(
            "Max throughput for incoming data of the layer\n  Default value is 1MB\n  Min/max value: 100KB/32MB\n  "
            "Supported modifiers to switch from KB to MB and vice versa\n  If modifier is not present MB is used by "
            "default");
    options.option("--data-out", dataOut, std::make_shared<DataInOutConverter>())
        .description(
            "Max throughput for outgoing data of the layer\n  Default value is 4MB\n  Min/max value: 100KB/64MB\n  "
            "Supported modifiers to switch from KB to MB and vice versa\n  If modifier is not present MB is used by "
            "default");
}

// `--content-type` and `--content-encoding` (a text, or an optional one where leaving it out keeps the layer's).
template <class Encoding>
void declareContentOptions(CommandOptions& options, std::optional<std::string>& contentType,
                           Encoding& contentEncoding) {
    options.option("--content-type", contentType)
        .description(
            "Content type of the layer\n  Common examples are 'application/x-protobuf', 'application/vnd.geo+json', "
            "'text/plain', 'text/csv', etc\n  The default value is application/x-protobuf");
    options.option("--content-encoding", contentEncoding)
        .description(
            "Content encoding of the layer. Should be either equal 'gzip' or omitted. Uncompressed (no encoding) by "
            "default")
        .template validateWith<ContentTypeValidator>();
}

// `--coverage`: the admin areas of the layer.
inline void declareCoverageOption(CommandOptions& options, std::set<std::string>& adminAreas) {
    options.option("--coverage", adminAreas)
        .variableArity()
        .noSplit()
        .description(
            "A list of ISO 3166 two-letter codes for countries and\n  regions optionally followed by up to three "
            "characters codes for subdivisions,\n  such as 'DE' for Germany, 'PL' for Poland or 'CN-HK' for Hong "
            "Kong, China\n  Codes must be separated by spaces");
}

// `--searchable-properties` of interactive map layers.
inline void declareSearchablePropertiesOption(CommandOptions& options, std::vector<std::string>& properties) {
    options.option("--searchable-properties", properties)
        .variableArity()
        .noSplit()
        .description("Array of searchable properties used in interactive map layer");
}

// `--digest`: the checksum algorithm of the layer.
inline void declareDigestOption(CommandOptions& options, std::optional<data::client::model::DigestAlgorithm>& digest) {
    options.option("--digest", digest, std::make_shared<DigestConverter>())
        .description("Digest algorithm to calculate layer checksum. <md5|sha-1|sha-256>")
        .validateWith<RequiredFieldValidator>();
}

}  // namespace ostrel::platform::cli::commands::catalog::layer
