#include "platform/data/local/dataservice/server/LocalDataService.h"

#include <stdexcept>

#include "platform/data/local/common/server/ServerErrors.h"

namespace ostrel::platform::data::local::dataservice::server {

void Bootstrap::init(common::server::WebAppContext&, const std::optional<std::string>& configuration) {
    common::server::require(configuration.has_value(), "The local data service needs its configuration");
    config_ = LocalDataServiceConfig::Json::read(*configuration);
}

LocalDataService::LocalDataService(LocalDataServiceConfig config)
    : ServerBase("LocalDataService", config.port, config, 8, 256, {base::httpserver::RewriteRule::compactSlashes()},
                 [](const LocalDataServiceConfig& record) { return LocalDataServiceConfig::Json::write(record); }),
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
