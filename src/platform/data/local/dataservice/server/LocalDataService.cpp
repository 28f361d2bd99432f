#include "platform/data/local/dataservice/server/LocalDataService.h"

#include <stdexcept>

#include "platform/data/local/common/server/ServerErrors.h"

namespace ostrel::platform::data::local::dataservice::server {

LocalDataService::LocalDataService(LocalDataServiceConfig config, std::vector<LocalApi> apis)
    : ServerBase(common::server::ServerBaseSettings{
          .name = "LocalDataService",
          .port = config.port,
          .minThreads = 8,
          .maxThreads = 256,
          .rewriteRules = {base::httpserver::RewriteRule::compactSlashes()},
          .bootstrap = [config, apis = std::move(apis)] { return std::make_unique<Bootstrap>(config, apis); }}),
      config_(std::move(config)) {}

LocalDataService::~LocalDataService() = default;

void LocalDataService::checkBeforeBuild() {
    if (config_.forwardRemoteRequests && !LocalDataServiceConfig::isLoopbackHost(config_.host) &&
        !config_.allowExternalConnections) {
        throw std::invalid_argument(
            "requirement failed: Remote requests are forwarded, so the service listens only on loopback; host " +
            config_.host + " needs allow-external-connections = true");
    }
}

void LocalDataService::onStart(const std::string& url) {
    if (config_.forwardRemoteRequests && config_.host != "127.0.0.1" && config_.host != "localhost") {
        logger()->warn(
            "External connections are allowed and remote requests are forwarded. Authentication tokens returned by "
            "{}/oauth can be accessed from outside localhost and leaked!",
            url);
    }
    logger()->info("Started LocalDataService {} at {}", common::server::VersionInfo::version(), url);
}

}  // namespace ostrel::platform::data::local::dataservice::server
