#pragma once

#include <optional>
#include <string>

#include "platform/data/local/common/server/ServerBase.h"
#include "platform/data/local/dataservice/server/LocalDataServiceConfig.h"

namespace ostrel::platform::data::local::dataservice::server {

// The bootstrap of the local data service: reads the settings record from the context's configuration JSON.
class Bootstrap : public common::server::BootstrapBase {
public:
    using common::server::BootstrapBase::init;
    void init(common::server::WebAppContext& context, const std::optional<std::string>& configuration) override;

    const std::optional<LocalDataServiceConfig>& config() const { return config_; }

private:
    std::optional<LocalDataServiceConfig> config_;
};

// The local data service on its embedded server. With forwarding on, a host other than loopback is refused unless
// the settings allow external connections explicitly.
class LocalDataService : public common::server::ServerBase<Bootstrap, LocalDataServiceConfig> {
public:
    explicit LocalDataService(LocalDataServiceConfig config);
    ~LocalDataService() override;

    const LocalDataServiceConfig& config() const { return config_; }

protected:
    std::string host() const override { return config_.host; }
    void onStart(const std::string& url) override;
    void checkBeforeBuild() override;

private:
    LocalDataServiceConfig config_;
};

}  // namespace ostrel::platform::data::local::dataservice::server
