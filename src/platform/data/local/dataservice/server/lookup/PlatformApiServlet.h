#pragma once

#include <memory>

#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/lookup/PlatformApi.h"

namespace ostrel::platform::data::local::dataservice::server::lookup {

// The platform-wide lookup, mounted under /lookup/v1/platform:
//   GET /apis 200 (every API of the table) | GET /apis/{api}/{version} 200 (a one-element array)
// The base URLs start with the scheme, host and port by which the request reached the service. Query parameters
// are not read.
class PlatformApiServlet final : public BaseServlet {
public:
    PlatformApiServlet(std::shared_ptr<const common::server::HostPolicy> hostPolicy, std::shared_ptr<PlatformApi> api);

    // The entry of this API, as LocalApis.cpp lists it.
    static LocalApi api();

protected:
    void servletRoutes(base::httpserver::Routes& routes) override;

private:
    std::shared_ptr<PlatformApi> api_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::lookup
