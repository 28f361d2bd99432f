#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/metadata/MetadataApi.h"

namespace ostrel::platform::data::local::dataservice::server::metadata {

// The routes of the metadata API under "/metadata/v1", all GET: each reads its path and query parameters, calls
// one operation and answers 200 with its record as compact JSON (cut to the request's byte range when it names
// one). A number parameter that does not parse counts as absent, except the required ones: a missing version
// bound of the versions route is answered 400 with a plain text, a missing `numRequestedParts` 400 with an empty
// body and one that does not parse 400 with the JSON error body.
class MetadataApiServlet final : public ApiServlet<MetadataApi> {
public:
    MetadataApiServlet(std::shared_ptr<MetadataApi> api, std::shared_ptr<const common::server::HostPolicy> hostPolicy);

    // The API's entry for the service: "/metadata/v1", built from the service's scope.
    static LocalApi api();

    // The set of `additionalFields`: split at ",", empty pieces at the end dropped, pieces kept as written; the
    // empty text gives the set of the empty name.
    static std::set<std::string> additionalFields(const std::optional<std::string>& value);
    // `numRequestedParts`: a decimal 32-bit integer with an optional sign; anything else is a
    // common::server::MalformedNumberException ("For input string: \"<text>\"").
    static std::int32_t numRequestedParts(const std::string& text);

protected:
    void servletRoutes(base::httpserver::Routes& routes) override;
};

}  // namespace ostrel::platform::data::local::dataservice::server::metadata
