#include "platform/data/local/dataservice/server/lookup/PlatformApiServlet.h"

#include "platform/data/local/dataservice/server/ObjectBody.h"
#include "platform/data/local/dataservice/server/lookup/PlatformApiImpl.h"

namespace ostrel::platform::data::local::dataservice::server::lookup {

using base::httpserver::Exchange;

PlatformApiServlet::PlatformApiServlet(std::shared_ptr<const common::server::HostPolicy> hostPolicy,
                                       std::shared_ptr<PlatformApi> api)
    : BaseServlet(std::move(hostPolicy)), api_(std::move(api)) {}

LocalApi PlatformApiServlet::api() {
    return {"/lookup/v1/platform", [](const ApiScope& scope) {
                return std::make_shared<PlatformApiServlet>(scope.hostPolicy, std::make_shared<PlatformApiImpl>());
            }};
}

void PlatformApiServlet::servletRoutes(base::httpserver::Routes& routes) {
    routes.get("/apis", [this](Exchange& e) {
        answerJson(e, 200, writeApis(api_->platformAPIList(ServletScope::baseUrl(e))));
    });
    routes.get("/apis/{api}/{version}", [this](Exchange& e) {
        const auto answer = api_->platformAPI(ServletScope::baseUrl(e), e.pathParam("api"), e.pathParam("version"));
        answerJson(e, 200, writeApis(answer));
    });
}

}  // namespace ostrel::platform::data::local::dataservice::server::lookup
