#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/aaa/project/management/ApiClient.h"
#include "platform/cli/aaa/project/management/model/ResourceRecords.h"
#include "platform/cli/aaa/project/management/model/ServiceInformation.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// The service catalogue of the platform: services by identifier or alias, and resource types (built with
// ProjectsClientFactory). Every request carries the caller's correlation identifier.
class ServicesApi : public ApiClient::Api {
public:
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

    struct Operations {
        using Headers = std::vector<std::pair<std::string, std::string>>;
        static inline const Headers CORRELATED = {{"Accept", "application/json"},
                                                  {"X-Correlation-ID", "{xCorrelationID}"}};
        static inline const apiclient::Operation<model::ResourceTypesWithPageToken> getResourceTypes{
            {"ServicesApi",
             "getResourceTypes",
             {"String", "Integer", "String"},
             "GET",
             "/services/resourceTypes",
             CORRELATED}};
        static inline const apiclient::Operation<model::ResourceTypesWithPageToken> getResourceTypesWithMap =
            withQueryMap(getResourceTypes, {"String", "Map"});
        static inline const apiclient::Operation<model::ServiceInformationWithPageToken> getServiceInfo{
            {"ServicesApi",
             "getServiceInfo",
             {"String", "String", "Integer", "String"},
             "GET",
             "/services",
             CORRELATED}};
        static inline const apiclient::Operation<model::ServiceInformationWithPageToken> getServiceInfoWithMap =
            withQueryMap(getServiceInfo, {"String", "Map"});
        static inline const apiclient::Operation<model::ServiceInformation> getServiceInfoById{
            {"ServicesApi", "getServiceInfoById", {"String", "String"}, "GET", "/services/{serviceId}", CORRELATED}};
    };

    explicit ServicesApi(apiclient::RestClient client) : client_(std::move(client)) {}

    std::optional<model::ResourceTypesWithPageToken> getResourceTypes(const Text& pageToken, const Int& limit,
                                                                      const Text& xCorrelationID) const {
        return client_.call(Operations::getResourceTypes, apiclient::RestArgs()
                                                              .query("pageToken", pageToken)
                                                              .query("limit", queryText(limit))
                                                              .header("xCorrelationID", xCorrelationID));
    }
    std::optional<model::ResourceTypesWithPageToken> getResourceTypes(const Text& xCorrelationID,
                                                                      const QueryMap& query) const {
        return client_.call(Operations::getResourceTypesWithMap,
                            apiclient::RestArgs().header("xCorrelationID", xCorrelationID).encodedQueries(query));
    }
    std::optional<model::ServiceInformationWithPageToken> getServiceInfo(const Text& serviceIdAlias,
                                                                         const Text& pageToken, const Int& limit,
                                                                         const Text& xCorrelationID) const {
        return client_.call(Operations::getServiceInfo, apiclient::RestArgs()
                                                            .query("serviceIdAlias", serviceIdAlias)
                                                            .query("pageToken", pageToken)
                                                            .query("limit", queryText(limit))
                                                            .header("xCorrelationID", xCorrelationID));
    }
    std::optional<model::ServiceInformationWithPageToken> getServiceInfo(const Text& xCorrelationID,
                                                                         const QueryMap& query) const {
        return client_.call(Operations::getServiceInfoWithMap,
                            apiclient::RestArgs().header("xCorrelationID", xCorrelationID).encodedQueries(query));
    }
    // The service identifier is one path segment below "/services" ("/" sent as "%2F").
    std::optional<model::ServiceInformation> getServiceInfoById(const std::string& serviceId,
                                                                const Text& xCorrelationID) const {
        return client_.call(
            Operations::getServiceInfoById,
            apiclient::RestArgs().path("serviceId", serviceId).header("xCorrelationID", xCorrelationID));
    }

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
