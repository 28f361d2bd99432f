#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/local/common/server/ServerBase.h"
#include "platform/data/local/common/server/utils/Dispatch.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/server/ApiAccess.h"
#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/LocalDataServiceConfig.h"

namespace ostrel::platform::data::local::dataservice::server {

// What the handler of a local API is built from: the service's settings, its catalogs, its own origins and the
// service's one remote platform access.
struct ApiScope {
    std::shared_ptr<const LocalDataServiceConfig> config;
    std::shared_ptr<db::CatalogMount> catalogs;
    std::shared_ptr<const common::server::HostPolicy> hostPolicy;
    std::shared_ptr<ApiAccess> apiAccess;

    // The forwarding of a handler: with forwarding on, its own, over a remote HTTP client of its own with the proxy
    // of `apiAccess`; else the disabled form.
    std::shared_ptr<common::server::utils::Dispatch> dispatch() const;
};

// One local API: the context path of its handler ("/config/v1") and how the handler is built.
struct LocalApi {
    std::string contextPath;
    std::function<std::shared_ptr<BaseServlet>(const ApiScope& scope)> handler;
};

// The APIs of the local data service, one entry per API (LocalApis.cpp).
std::vector<LocalApi> localApis();

// The bootstrap of the local data service: holds the typed settings, builds the catalog mount when the server
// starts and mounts the handler of every API. The catalogs are those of the resource folders, in their order, then
// those of the local directory (or of memory, in memory mode), where new catalogs are created.
class Bootstrap : public common::server::BootstrapBase {
public:
    Bootstrap(LocalDataServiceConfig config, std::vector<LocalApi> apis);

    // Builds the catalog mount, then mounts every API.
    void init(common::server::WebAppContext& context) override;
    // Mounts one API: builds its handler from the scope and mounts it under the API's context path.
    void mount(common::server::WebAppContext& context, const LocalApi& api);

    const LocalDataServiceConfig& config() const { return *config_; }
    // Null before init.
    const std::shared_ptr<db::CatalogMount>& catalogs() const { return catalogs_; }
    // Remote with forwarding on, else offline; null before init.
    const std::shared_ptr<ApiAccess>& apiAccess() const { return apiAccess_; }

private:
    std::shared_ptr<const LocalDataServiceConfig> config_;
    std::vector<LocalApi> apis_;
    std::shared_ptr<db::CatalogMount> catalogs_;
    std::shared_ptr<ApiAccess> apiAccess_;
};

}  // namespace ostrel::platform::data::local::dataservice::server
