#pragma once

#include <memory>

#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/lookup/ResourcesApi.h"

namespace ostrel::platform::data::local::dataservice::server::lookup {

// The per-resource lookup, mounted under /lookup/v1/resources:
//   GET /{zri}/apis 200 (every endpoint of a local catalog) | GET /{zri}/apis/{api}/{version} 200 (one element)
// A malformed name answers 400, an unknown local catalog or pair 404; names outside the partition "local" get
// the cloud lookup's answer as it came (query string sent on), or 404 with forwarding off.
class ResourcesApiServlet final : public BaseServlet {
public:
    ResourcesApiServlet(std::shared_ptr<const common::server::HostPolicy> hostPolicy,
                        std::shared_ptr<ResourcesApi> api);

    // The entry of this API, as LocalApis.cpp lists it.
    static LocalApi api();

protected:
    void servletRoutes(base::httpserver::Routes& routes) override;

private:
    std::shared_ptr<ResourcesApi> api_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::lookup
