#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/cli/ClientConfigurationMode.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DeferredWarnings.h"
#include "platform/cli/converters/Codec.h"
#include "platform/cli/converters/CodecConverter.h"
#include "platform/cli/converters/DateTimeToMillisConverter.h"
#include "platform/cli/converters/VersionedLayerContextConverter.h"
#include "platform/cli/validators/CodecValidator.h"
#include "platform/cli/validators/RequiredFieldValidator.h"

// Options that the partition and stream commands declare alike. `lineBreak` starts each further line of a help text
// ("\n" in partition get, "\n  " elsewhere).
namespace ostrel::platform::cli::commands::catalog::layer {

// The client mode of a command that reads or writes partitions through `codec`: a local run goes online only to
// fetch a schema that no bundle file gives.
inline ClientConfigurationMode codecClientMode(bool local, const Codec& codec) {
    if (!local) return ClientConfigurationMode::FAST_WARM_UP;
    return codec.active && !codec.pathToSchema ? ClientConfigurationMode::LOCAL_ONLINE
                                               : ClientConfigurationMode::LOCAL_OFFLINE;
}

inline ClientConfigurationMode codecClientMode(bool local, const std::optional<Codec>& codec) {
    return codecClientMode(local, codec.value_or(Codec{}));
}

// --encode of partition put and stream put.
template <class Target>
void declareEncode(CommandOptions& options, Target& codec) {
    options.option("--encode", codec, std::make_shared<CodecConverter>())
        .description(
            "Determines whether the partition content is encoded and converted to protobuf\n  The default value is "
            "false, which means the content is not encoded\n  Must follow the <true|false:[path/to/schema.zip]> "
            "structure")
        .template validateWith<CodecValidator>();
}

// --decode of partition get and stream get; the check reports into `warnings` when given.
template <class Target>
void declareDecode(CommandOptions& options, Target& codec, const std::string& lineBreak,
                   DeferredWarnings* warnings = nullptr) {
    options.option("--decode", codec, std::make_shared<CodecConverter>())
        .description("Determines whether the partition content is decoded and converted to JSON" + lineBreak +
                     "The default value is false, which means the content is not decoded" + lineBreak +
                     "Must follow the <true|false:[path/to/schema.zip]> structure")
        .template validateWith<CodecValidator>(warnings);
}

// --modified-since of partition get and list.
inline void declareModifiedSince(CommandOptions& options, std::optional<std::int64_t>& since,
                                 const std::string& lineBreak) {
    options.option("--modified-since", since, std::make_shared<DateTimeToMillisConverter>())
        .description("Filters the partitions for Volatile layers based on when they were last modified" + lineBreak +
                     "The timestamp must match the ISO-8601 format **YYYY-MM-DDThh:mm:ss**, but only **YYYY** is "
                     "mandatory")
        .validateWith<RequiredFieldValidator>();
}

// --context of partition get and list.
inline void declareVersionedLayerContext(CommandOptions& options,
                                         std::optional<data::client::model::VersionedLayerContext>& context,
                                         const std::string& lineBreak) {
    options.option("--context", context, std::make_shared<VersionedLayerContextConverter>())
        .description(
            "The context where the operation will be performed on a composite layers. Only available for versioned "
            "layers." +
            lineBreak + "Available values: default, extension, super");
}

}  // namespace ostrel::platform::cli::commands::catalog::layer
