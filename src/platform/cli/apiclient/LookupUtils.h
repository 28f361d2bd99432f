#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/cli/ExecutionContext.h"

namespace ostrel::platform::cli::apiclient {

// Base URLs of platform APIs, from the API lookup service. Nothing is kept: every lookup signs in and asks anew.
class LookupUtils {
public:
    // Platform-wide: a fixed base URL for pipelines v3 and interactive v1 in the partitions "ostrel" and
    // "ostrel-dev" (the lookup client is made, and so signs in, even then), else the first entry of the lookup
    // answer. std::runtime_error "No API <api> <version> found" for an empty answer.
    static std::string lookup(const std::string& api, const std::string& version, ExecutionContext& context);
    // For one resource (its name parsed first; a text that is not one fails in the parser), token for the run's
    // scope, no "region". std::runtime_error "No API <api> <version> found for the resource <text>" for an empty
    // answer.
    static std::string lookup(const std::string& api, const std::string& version, const std::string& resource,
                              ExecutionContext& context);

    // The fixed base URL of an API in a partition, if it has one.
    static std::optional<std::string> fixedBaseUrl(std::string_view api, std::string_view version,
                                                   std::string_view partition);
};

// The URL with one more path segment: exactly one "/" between them, whatever the URL ends with.
std::string appendPathSegment(std::string url, std::string_view segment);

}  // namespace ostrel::platform::cli::apiclient
