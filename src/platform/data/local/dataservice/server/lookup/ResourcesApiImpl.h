#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/local/common/server/utils/Dispatch.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/server/ApiAccess.h"
#include "platform/data/local/dataservice/server/lookup/PlatformApiImpl.h"
#include "platform/data/local/dataservice/server/lookup/ResourcesApi.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::local::dataservice::server::lookup {

// The per-resource lookup. A name in the partition "local" (exactly) is a catalog of the service: once the
// catalog is known to exist, the answer comes from the table of the service's own catalog-bound endpoints, with
// base URLs on the address by which the client reached the service. Every other name goes to the cloud platform's
// lookup through `dispatch` (refused as not found when forwarding is off; the target is then never computed).
class ResourcesApiImpl final : public ResourcesApi {
public:
    ResourcesApiImpl(std::shared_ptr<db::CatalogMount> catalogs, std::shared_ptr<ApiAccess> apiAccess,
                     std::shared_ptr<common::server::utils::Dispatch> dispatch);

    std::vector<API> resourceAPIList(base::httpserver::Exchange& exchange, const std::string& zri) override;
    std::vector<API> resourceAPI(base::httpserver::Exchange& exchange, const std::string& zri, const std::string& api,
                                 const std::string& version) override;

    // The nine catalog-bound APIs of the service and the path prefixes, ending in "/catalogs/", of their handlers.
    static const std::vector<ApiRow>& localEndpoints();
    // `baseUrl` + `pathPrefix` + the resource field of the name.
    static std::string toBaseURL(const std::string& baseUrl, const std::string& pathPrefix, const zri::ZRI& name);
    // The cloud lookup URL of a request: `lookupUrl` + "/resources/" + the name + "/apis" (+ "/" + api + "/" +
    // version), each text one path segment (as the data client encodes it), so that none can change the target;
    // an empty, "." or ".." text is an invalid argument.
    static std::string remoteTarget(const std::string& lookupUrl, const std::string& zri,
                                    const std::optional<std::pair<std::string, std::string>>& apiVersion);

private:
    [[noreturn]] void forward(base::httpserver::Exchange& exchange, const std::string& zri,
                              const std::optional<std::pair<std::string, std::string>>& apiVersion);

    std::shared_ptr<db::CatalogMount> catalogs_;
    std::shared_ptr<ApiAccess> apiAccess_;
    std::shared_ptr<common::server::utils::Dispatch> dispatch_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::lookup
