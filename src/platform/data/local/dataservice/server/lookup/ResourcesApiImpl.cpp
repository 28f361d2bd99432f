#include "platform/data/local/dataservice/server/lookup/ResourcesApiImpl.h"

#include <algorithm>

#include "platform/data/client/http/UriUtils.h"
#include "platform/data/local/dataservice/server/BaseServlet.h"

namespace ostrel::platform::data::local::dataservice::server::lookup {

namespace {

bool isLocal(const zri::ZRI& name) {
    return name.partition() == "local";
}

}  // namespace

ResourcesApiImpl::ResourcesApiImpl(std::shared_ptr<db::CatalogMount> catalogs, std::shared_ptr<ApiAccess> apiAccess,
                                   std::shared_ptr<common::server::utils::Dispatch> dispatch)
    : catalogs_(std::move(catalogs)), apiAccess_(std::move(apiAccess)), dispatch_(std::move(dispatch)) {}

const std::vector<ApiRow>& ResourcesApiImpl::localEndpoints() {
    static const std::vector<ApiRow> table{
        {"metadata", "v1", "/metadata/v1/catalogs/"},
        {"blob", "v1", "/blobstore/v1/catalogs/"},
        {"blob", "v2", "/blobstore/v2/catalogs/"},
        {"publish", "v2", "/publish/v2/catalogs/"},
        {"ingest", "v1", "/ingest/v1/catalogs/"},
        {"query", "v1", "/query/v1/catalogs/"},
        {"volatile-blob", "v1", "/volatile-blob/v1/catalogs/"},
        {"stream", "v2", "/stream/v2/catalogs/"},
        {"index", "v1", "/index/v1/catalogs/"},
    };
    return table;
}

std::string ResourcesApiImpl::toBaseURL(const std::string& baseUrl, const std::string& pathPrefix,
                                        const zri::ZRI& name) {
    return baseUrl + pathPrefix + name.resource();
}

std::string ResourcesApiImpl::remoteTarget(const std::string& lookupUrl, const std::string& zri,
                                           const std::optional<std::pair<std::string, std::string>>& apiVersion) {
    using client::UriUtils::pathSegment;
    auto target = lookupUrl + "/resources/" + pathSegment(zri) + "/apis";
    if (apiVersion) target += "/" + pathSegment(apiVersion->first) + "/" + pathSegment(apiVersion->second);
    return target;
}

void ResourcesApiImpl::forward(base::httpserver::Exchange& exchange, const std::string& zri,
                               const std::optional<std::pair<std::string, std::string>>& apiVersion) {
    dispatch_->dispatch(
        exchange, [this, &zri, &apiVersion] { return remoteTarget(apiAccess_->apiLookupUrl(), zri, apiVersion); });
}

std::vector<API> ResourcesApiImpl::resourceAPIList(base::httpserver::Exchange& exchange, const std::string& zri) {
    const auto name = zri::ZRI::fromString(zri);
    if (!isLocal(name)) forward(exchange, zri, std::nullopt);
    catalogs_->apply(name.resource());
    const auto baseUrl = ServletScope::baseUrl(exchange);
    std::vector<API> answer;
    for (const auto& row : localEndpoints()) {
        answer.push_back(API{row.api, row.version, toBaseURL(baseUrl, row.path, name), {}});
    }
    return answer;
}

std::vector<API> ResourcesApiImpl::resourceAPI(base::httpserver::Exchange& exchange, const std::string& zri,
                                               const std::string& api, const std::string& version) {
    const auto name = zri::ZRI::fromString(zri);
    if (!isLocal(name)) forward(exchange, zri, std::pair{api, version});
    catalogs_->apply(name.resource());
    const auto& table = localEndpoints();
    const auto row =
        std::find_if(table.begin(), table.end(), [&](const ApiRow& r) { return r.api == api && r.version == version; });
    if (row == table.end()) keyNotFound(api, version);
    return {API{row->api, row->version, toBaseURL(ServletScope::baseUrl(exchange), row->path, name), {}}};
}

}  // namespace ostrel::platform::data::local::dataservice::server::lookup
