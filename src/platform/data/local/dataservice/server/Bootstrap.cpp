#include "platform/data/local/dataservice/server/Bootstrap.h"

#include "platform/data/local/common/server/ServerErrors.h"

namespace ostrel::platform::data::local::dataservice::server {

namespace {

std::shared_ptr<db::CatalogMount> catalogMount(const LocalDataServiceConfig& config) {
    std::vector<std::shared_ptr<db::CatalogMount>> mounts;
    for (const auto& folder : config.catalogResourceFolders) {
        mounts.push_back(std::make_shared<db::ResourceFolderDsMount>(folder));
    }
    std::shared_ptr<db::CatalogMount> local;
    if (config.memoryMode) {
        local = std::make_shared<db::MemoryDsMount>();
    } else {
        local = std::make_shared<db::FolderDsMount>(config.localDirectory);
    }
    mounts.push_back(local);
    return std::make_shared<db::CatalogMultiMount>(std::move(mounts), std::move(local));
}

}  // namespace

std::shared_ptr<common::server::utils::Dispatch> ApiScope::dispatch() const {
    if (config && config->forwardRemoteRequests && apiAccess) {
        return std::make_shared<common::server::utils::ForwardingDispatch>(apiAccess);
    }
    return std::make_shared<common::server::utils::DisabledDispatch>();
}

Bootstrap::Bootstrap(LocalDataServiceConfig config, std::vector<LocalApi> apis)
    : config_(std::make_shared<const LocalDataServiceConfig>(std::move(config))), apis_(std::move(apis)) {}

void Bootstrap::init(common::server::WebAppContext& context) {
    catalogs_ = catalogMount(*config_);
    apiAccess_ = apiAccessFor(*config_);
    for (const auto& api : apis_) mount(context, api);
}

void Bootstrap::mount(common::server::WebAppContext& context, const LocalApi& api) {
    common::server::require(catalogs_ != nullptr, "APIs are mounted once the catalogs are");
    context.mount(api.contextPath, api.handler(ApiScope{config_, catalogs_, context.hostPolicy(), apiAccess_}));
}

}  // namespace ostrel::platform::data::local::dataservice::server
