#include "platform/cli/commands/api/service/ServiceInformationProvider.h"

#include <stdexcept>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli::commands::api::service {

namespace model = aaa::project::management::model;
using aaa::project::management::api::ServicesApi;

namespace {

// The member of `from` under `key`, moved to the end of `to`, when present.
void moveMember(boost::json::object& from, boost::json::object& to, const char* key) {
    if (auto* value = from.if_contains(key)) to[key] = std::move(*value);
}

}  // namespace

ServiceInformationProvider::ServiceInformationProvider(ExecutionContext& context)
    : serviceInformationApi_(apiclient::restClient<apiclient::ProjectsClientFactory, ServicesApi>(context)) {}

ServiceInformationProvider::~ServiceInformationProvider() = default;

model::ServiceInformation ServiceInformationProvider::getServiceInfoByServiceId(const std::string& serviceId) const {
    return byServiceId(serviceInformationApi_, serviceId);
}

model::ServiceInformation ServiceInformationProvider::getServiceInfoByServiceIdAlias(const std::string& alias) const {
    return byServiceIdAlias(serviceInformationApi_, alias);
}

model::ServiceInformation ServiceInformationProvider::byServiceId(const apiclient::RestClient& client,
                                                                  const std::string& serviceId) {
    if (serviceId.empty()) throw std::runtime_error("Service ID cannot be empty.");
    auto record = ServicesApi::getServiceInfoById(client, serviceId, UUIDUtil::randomUUID());
    if (!record) {
        throw std::runtime_error("No service information available for the given service ID: " + serviceId);
    }
    return *record;
}

model::ServiceInformation ServiceInformationProvider::byServiceIdAlias(const apiclient::RestClient& client,
                                                                       const std::string& alias) {
    if (alias.empty()) throw std::runtime_error("Service ID Alias cannot be empty.");
    auto page = ServicesApi::getServiceInfo.withQuery(client, UUIDUtil::randomUUID(),
                                                      ServicesApi::GetServiceInfoQueryParams().serviceIdAlias(alias));
    if (!page || !page->items || page->items->empty()) {
        throw std::runtime_error("No service information available for the given Service ID Alias: " + alias);
    }
    return page->items->front();
}

boost::json::object ServiceInformationProvider::toJSON(const model::ServiceInformation& record) {
    boost::json::object written = JsonCommand::toJSON(record);
    boost::json::object ordered;
    moveMember(written, ordered, "resourceTypes");
    moveMember(written, ordered, "serviceIdAlias");
    if (auto* actions = written.if_contains("allowedActions"); actions && actions->is_array()) {
        boost::json::array orderedActions;
        for (auto& action : actions->as_array()) {
            if (!action.is_object()) continue;
            boost::json::object orderedAction;
            moveMember(action.as_object(), orderedAction, "action");
            moveMember(action.as_object(), orderedAction, "resourceRequired");
            orderedActions.push_back(std::move(orderedAction));
        }
        ordered["allowedActions"] = std::move(orderedActions);
    }
    moveMember(written, ordered, "serviceId");
    return ordered;
}

}  // namespace ostrel::platform::cli::commands::api::service
