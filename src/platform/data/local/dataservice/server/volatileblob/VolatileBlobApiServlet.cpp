#include "platform/data/local/dataservice/server/volatileblob/VolatileBlobApiServlet.h"

#include <string>

#include "platform/data/local/dataservice/server/blob/BlobApiServlet.h"
#include "platform/data/local/dataservice/server/volatileblob/VolatileBlobApiImpl.h"

namespace ostrel::platform::data::local::dataservice::server::volatileblob {

using base::httpserver::Exchange;

namespace {

constexpr const char* D = "/catalogs/{catalogId}/layers/{layerId}/data/{dataHandle}";

}  // namespace

VolatileBlobApiServlet::VolatileBlobApiServlet(std::shared_ptr<const common::server::HostPolicy> hostPolicy,
                                               std::shared_ptr<VolatileBlobApi> api, std::uint64_t maxBodyBytes)
    : BaseServlet(std::move(hostPolicy)), api_(std::move(api)), maxBodyBytes_(maxBodyBytes) {}

LocalApi VolatileBlobApiServlet::api() {
    return {"/volatile-blob/v1", [](const ApiScope& scope) {
                const auto maxBytes = scope.config && scope.config->maxUploadBytes
                                          ? *scope.config->maxUploadBytes
                                          : LocalDataServiceConfig::DefaultMaxVolatileUploadBytes;
                return std::make_shared<VolatileBlobApiServlet>(
                    scope.hostPolicy, std::make_shared<VolatileBlobApiImpl>(scope.catalogs, maxBytes), maxBytes);
            }};
}

void VolatileBlobApiServlet::servletRoutes(base::httpserver::Routes& routes) {
    routes.head(D, [this](Exchange& e) {
        api_->checkHandleExists(e.pathParam("catalogId"), e.pathParam("layerId"), e.pathParam("dataHandle"),
                                e.query("billingTag"));
        e.response().status = 200;
    });
    routes.get(D, [this](Exchange& e) {
        blob::sendBlob(e, api_->getVolatileBlob(e.pathParam("catalogId"), e.pathParam("layerId"),
                                                e.pathParam("dataHandle"), e.query("billingTag")));
    });
    routes.put(D, [this](Exchange& e) {
        api_->putVolatileBlob(e.pathParam("catalogId"), e.pathParam("layerId"), e.pathParam("dataHandle"),
                              blob::bodyReader(e, maxBodyBytes_), e.query("billingTag"));
        e.response().status = 200;
    });
    routes.del(D, [this](Exchange& e) {
        api_->deleteVolatileBlob(e.pathParam("catalogId"), e.pathParam("layerId"), e.pathParam("dataHandle"),
                                 e.query("billingTag"));
        e.response().status = 200;
    });
}

}  // namespace ostrel::platform::data::local::dataservice::server::volatileblob
