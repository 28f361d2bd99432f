#pragma once

#include <string>
#include <vector>

#include "platform/data/local/common/server/ServerBase.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/LocalDataServiceConfig.h"

namespace ostrel::platform::data::local::dataservice::server {

// The local data service on its embedded server; its Bootstrap gets the settings record as it is. With forwarding
// on, a host other than loopback is refused unless the settings allow external connections explicitly.
class LocalDataService : public common::server::ServerBase {
public:
    // The service with the given APIs, all of the service's unless told otherwise.
    explicit LocalDataService(LocalDataServiceConfig config, std::vector<LocalApi> apis = localApis());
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
