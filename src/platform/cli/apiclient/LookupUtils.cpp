/*
 * Finds the base URL of an API, either from a small table of fixed addresses or by asking the
 * lookup service, and joins path segments to such URLs. The platform-wide lookup consults the
 * table with the run's partition before it sends a lookup request; the lookup for a resource goes
 * to the service without consulting it. Both take the first entry of the answer, so the service's
 * order decides when there are several.
 */
#include "platform/cli/apiclient/LookupUtils.h"

#include <stdexcept>

#include "platform/cli/apiclient/ApiLookupClientFactory.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/lookup/api/PlatformApi.h"
#include "platform/cli/lookup/api/ResourcesApi.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::apiclient {

namespace {

// The views refer to string literals, which live as long as the program, so the table owns no
// text.
struct FixedApi {
    std::string_view api;
    std::string_view version;
    std::string_view partition;
    std::string_view baseUrl;
};

// The pipeline service's version 3 and the interactive map data API are reached at fixed addresses.
constexpr FixedApi kFixedApis[] = {
    {"pipelines", "v3", "ostrel", "https://pipelines.api.ostrel.example/pipeline-service/v3/"},
    {"pipelines", "v3", "ostrel-dev", "https://stg.pipelines.api.ostrel.example/pipeline-service/v3/"},
    {"interactive", "v1", "ostrel", "https://interactive.data.api.ostrel.example/interactive/v1"},
    {"interactive", "v1", "ostrel-dev", "https://stg.interactive.data.api.ostrel.example/interactive/v1"},
};

}  // namespace

// All three values must match exactly, letter case included: "pipelines" with "v3" in "ostrel" is
// found, while "v2" gives nullopt and leaves the caller to ask the service.
std::optional<std::string> LookupUtils::fixedBaseUrl(std::string_view api, std::string_view version,
                                                     std::string_view partition) {
    for (const auto& fixed : kFixedApis) {
        if (fixed.api == api && fixed.version == version && fixed.partition == partition) {
            return std::string(fixed.baseUrl);
        }
    }
    return std::nullopt;
}

std::string LookupUtils::lookup(const std::string& api, const std::string& version, ExecutionContext& context) {
    const auto client = restClient<ApiLookupClientFactory, lookup::api::PlatformApi>(context);
    if (auto fixed = fixedBaseUrl(api, version, context.getPartition())) return *fixed;
    const auto entries = lookup::api::entriesOf(lookup::api::PlatformApi::platformAPI(client, api, version));
    if (entries.empty()) throw std::runtime_error("No API " + api + " " + version + " found");
    return entries.front().baseURL;
}

std::string LookupUtils::lookup(const std::string& api, const std::string& version, const std::string& resource,
                                ExecutionContext& context) {
    // Parsed before the client is made, so a malformed name fails without a sign-in. The request
    // carries the parsed name's text, the error message below the caller's own.
    const zri::ZRI name = zri::ZRI::fromString(resource);
    const auto entries = lookup::api::entriesOf(lookup::api::ResourcesApi::resourceAPI(
        restClient<ApiLookupClientFactory, lookup::api::ResourcesApi>(context, true), name.toString(), api, version,
        {}));
    if (entries.empty()) {
        throw std::runtime_error("No API " + api + " " + version + " found for the resource " + resource);
    }
    return entries.front().baseURL;
}

// Strips slashes only where the two parts meet: "base/v1//" and "/jobs" give "base/v1/jobs". An
// empty segment leaves a closing "/", and an empty URL gives "/jobs".
std::string appendPathSegment(std::string url, std::string_view segment) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    while (!segment.empty() && segment.front() == '/') segment.remove_prefix(1);
    return url + "/" + std::string(segment);
}

}  // namespace ostrel::platform::cli::apiclient
