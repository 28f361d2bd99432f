#pragma once

#include <string>

#include "platform/cli/aaa/project/management/ApiClient.h"
#include "platform/cli/aaa/project/management/model/ResourceRecords.h"
#include "platform/cli/aaa/project/management/model/ServiceInformation.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// The service catalogue of the platform: services by identifier or alias, and resource types (built with
// ProjectsClientFactory). Every request carries the caller's correlation identifier.
struct ServicesApi : apiclient::RestInterface {
    // The query of the map form of getServiceInfo.
    class GetServiceInfoQueryParams : public QueryMap {
    public:
        // The alias under "serviceIdAlias", percent-encoded once here (the client sends it as it is).
        GetServiceInfoQueryParams& serviceIdAlias(const std::string& alias) {
            (*this)["serviceIdAlias"] = apiclient::encodeQueryValue(alias).value_or("");
            return *this;
        }
    };
    // The query of the map form of getResourceTypes; it has no setter of its own.
    class GetResourceTypesQueryParams : public QueryMap {};

    static inline const Declare correlated{"ServicesApi",
                                           {{"Accept", "application/json"}, {"X-Correlation-ID", "{xCorrelationID}"}}};

    static inline const auto getResourceTypes = correlated.get<model::ResourceTypesWithPageToken>(
        "getResourceTypes", "/services/resourceTypes", text("pageToken"), number("limit"), header("xCorrelationID"));
    static inline const auto getServiceInfo = correlated.get<model::ServiceInformationWithPageToken>(
        "getServiceInfo", "/services", text("serviceIdAlias"), text("pageToken"), number("limit"),
        header("xCorrelationID"));
    // The service identifier is one path segment below "/services" ("/" sent as "%2F").
    static inline const auto getServiceInfoById = correlated.get<model::ServiceInformation>(
        "getServiceInfoById", "/services/{serviceId}", path("serviceId"), header("xCorrelationID"));
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
