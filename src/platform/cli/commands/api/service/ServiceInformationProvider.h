#pragma once

#include <boost/json.hpp>
#include <memory>
#include <string>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ServicesApi.h"

namespace ostrel::platform::cli::commands::api::service {

// Service information by service identifier or alias, over one services client kept for the provider's life.
class ServiceInformationProvider {
public:
    explicit ServiceInformationProvider(ExecutionContext& context);
    ~ServiceInformationProvider();

    aaa::project::management::model::ServiceInformation getServiceInfoByServiceId(const std::string& serviceId) const;
    aaa::project::management::model::ServiceInformation getServiceInfoByServiceIdAlias(const std::string& alias) const;

    // The lookups on a given client, with their checks and failures: an empty identifier or alias fails before any
    // request; no record, or a page without items, fails naming what was asked.
    static aaa::project::management::model::ServiceInformation byServiceId(const apiclient::RestClient& client,
                                                                           const std::string& serviceId);
    static aaa::project::management::model::ServiceInformation byServiceIdAlias(const apiclient::RestClient& client,
                                                                                const std::string& alias);

    // The record as a JSON object, its keys in the printed order "resourceTypes", "serviceIdAlias",
    // "allowedActions" ("action", "resourceRequired"), "serviceId"; absent values left out.
    static boost::json::object toJSON(const aaa::project::management::model::ServiceInformation& record);

private:
    apiclient::RestClient serviceInformationApi_;
};

}  // namespace ostrel::platform::cli::commands::api::service
