#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/cli/aaa/project/management/model/ServiceInformation.h"
#include "platform/cli/apiclient/RestClient.h"

namespace ostrel::platform::cli::aaa::project::management::model {

// The query keys of the map form of ServicesApi::getServiceInfo.
class GetServiceInfoQueryParams : public std::map<std::string, std::string> {
public:
    // The alias under "serviceIdAlias", percent-encoded.
    GetServiceInfoQueryParams& serviceIdAlias(const std::string& alias) {
        (*this)["serviceIdAlias"] = apiclient::encodeQueryValue(alias).value_or("");
        return *this;
    }
};

// The service catalogue of the project-management service (built with ProjectsClientFactory).
class ServicesApi {
public:
    static inline const apiclient::Operation<ServiceInformation> getServiceInfoById{
        {"ServicesApi",
         "getServiceInfoById",
         {"String", "String"},
         "GET",
         "/services/{serviceId}",
         {{"Accept", "application/json"}, {"X-Correlation-ID", "{xCorrelationID}"}}}};
    static inline const apiclient::Operation<ServiceInformationWithPageToken> getServiceInfo{
        {"ServicesApi",
         "getServiceInfo",
         {"String", "Map"},
         "GET",
         "/services",
         {{"Accept", "application/json"}, {"X-Correlation-ID", "{xCorrelationID}"}}}};

    explicit ServicesApi(apiclient::RestClient client) : client_(std::move(client)) {}

    std::optional<ServiceInformation> byId(const std::string& serviceId, const std::string& correlationId) const {
        return client_.call(getServiceInfoById,
                            apiclient::RestArgs().path("serviceId", serviceId).header("xCorrelationID", correlationId));
    }
    // The query values as given (already encoded).
    std::optional<ServiceInformationWithPageToken> list(const std::string& correlationId,
                                                        const GetServiceInfoQueryParams& query) const {
        apiclient::RestArgs args;
        args.header("xCorrelationID", correlationId).encodedQueries(query);
        return client_.call(getServiceInfo, args);
    }

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::aaa::project::management::model
