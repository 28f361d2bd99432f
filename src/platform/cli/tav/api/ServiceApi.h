#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/tav/model/ServiceRecords.h"

// The public service registry API: services, their versions, manifests and API definitions. Every request sends
// "Accept: application/json" and its request id as "X-Request-ID"; a resource name goes into the path as one
// percent-encoded segment ("/" stays "%2F", so a typed name never changes the path).
namespace ostrel::platform::cli::tav::api {

// Query values of one key, one pair per element in list order; an absent list sends none.
struct TextListQueryParam {
    using Arg = std::optional<std::vector<std::string>>;
    static constexpr bool IN_QUERY = true;
    std::string_view name;
    void addTypes(std::vector<std::string>& types) const { types.push_back("List"); }
    void apply(apiclient::RestArgs& args, const Arg& values) const {
        if (!values) return;
        for (const auto& value : *values) args.query(std::string(name), value);
    }
};

struct ServiceApi : apiclient::RestInterface {
    static inline const Headers READ = {{"Accept", "application/json"}, {"X-Request-ID", "{xRequestID}"}};
    static constexpr apiclient::HeaderParam requestId() { return {"xRequestID"}; }
    static constexpr TextListQueryParam texts(std::string_view name) { return {name}; }

    static inline const Declare declare{"ServiceApi", READ};

    // The query-map form (`getServices.withQuery(client, xRequestID, query)`) sends the map as it is.
    static inline const auto getServices =
        declare.get<std::vector<model::Service>>("getServices", "/services", texts("owner"), requestId());
    static inline const auto getLinkableServices =
        declare.get<std::vector<model::Service>>("getLinkableServices", "/services/linkable", requestId());
    static inline const auto getService =
        declare.get<model::Service>("getService", "/services/{serviceZri}", path("serviceZri"), requestId());
    static inline const auto getServiceVersions = declare.get<std::vector<model::ServiceVersion>>(
        "getServiceVersions", "/services/{serviceZri}/versions", path("serviceZri"), requestId());
    static inline const auto getServiceManifest = declare.get<std::string>(
        "getServiceManifest", "/services/{serviceZri}/manifest", path("serviceZri"), requestId());
    static inline const auto getServiceOpenApi = declare.get<std::string>(
        "getServiceOpenApi", "/services/{serviceZri}/openApi", path("serviceZri"), requestId());
};

}  // namespace ostrel::platform::cli::tav::api
