#include "platform/data/local/dataservice/server/lookup/ResourcesApiServlet.h"

#include "platform/data/local/dataservice/server/ObjectBody.h"
#include "platform/data/local/dataservice/server/lookup/ResourcesApiImpl.h"

namespace ostrel::platform::data::local::dataservice::server::lookup {

using base::httpserver::Exchange;

ResourcesApiServlet::ResourcesApiServlet(std::shared_ptr<const common::server::HostPolicy> hostPolicy,
                                         std::shared_ptr<ResourcesApi> api)
    : BaseServlet(std::move(hostPolicy)), api_(std::move(api)) {}

LocalApi ResourcesApiServlet::api() {
    return {"/lookup/v1/resources", [](const ApiScope& scope) {
                auto operations = std::make_shared<ResourcesApiImpl>(scope.catalogs, scope.apiAccess, scope.dispatch());
                return std::make_shared<ResourcesApiServlet>(scope.hostPolicy, std::move(operations));
            }};
}

void ResourcesApiServlet::servletRoutes(base::httpserver::Routes& routes) {
    routes.get("/{zri}/apis", [this](Exchange& e) {
        const auto answer = api_->resourceAPIList(e, e.pathParam("zri"));
        answerJson(e, 200, writeApis(answer));
    });
    routes.get("/{zri}/apis/{api}/{version}", [this](Exchange& e) {
        const auto answer = api_->resourceAPI(e, e.pathParam("zri"), e.pathParam("api"), e.pathParam("version"));
        answerJson(e, 200, writeApis(answer));
    });
}

}  // namespace ostrel::platform::data::local::dataservice::server::lookup
