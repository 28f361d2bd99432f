/*
 * Binds the HTTP routes of the index API to an IndexApi. Each handler takes ids from the path,
 * reads the body or query parameters, calls one operation and writes its result as JSON or sets a
 * bare status. Handlers catch nothing, so exceptions from parsing or from the operation pass to
 * the code that runs the route.
 */
#include "platform/data/local/dataservice/server/index/IndexApiServlet.h"

#include <string>

#include "platform/data/local/dataservice/server/ObjectBody.h"
#include "platform/data/local/dataservice/server/blob/BlobApiImpl.h"
#include "platform/data/local/dataservice/server/index/IndexApiImpl.h"

namespace ostrel::platform::data::local::dataservice::server::index {

using base::httpserver::Exchange;

namespace {

// The placeholder names must match the pathParam calls exactly, including the capitals in
// "layerID". POST, GET, PUT and DELETE share this path.
constexpr const char* L = "/catalogs/{catalogId}/layers/{layerID}";
constexpr const char* P = "/catalogs/{catalogId}/layers/{layerID}/parts";
constexpr const char* D = "/catalogs/{catalogId}/layers/{layerID}/deleteRequest/{deleteId}";

// A required parameter that is missing ends the route with 400 and an empty body.
bool missing(Exchange& exchange, const std::optional<std::string>& value) {
    if (value) return false;
    exchange.response().status = 400;
    return true;
}

}  // namespace

IndexApiServlet::IndexApiServlet(std::shared_ptr<const common::server::HostPolicy> hostPolicy,
                                 std::shared_ptr<IndexApi> api)
    : BaseServlet(std::move(hostPolicy)), api_(std::move(api)) {}

LocalApi IndexApiServlet::api() {
    // Each call of the factory makes its own job registry, so a deletion id is known only to the
    // servlet whose registry took the job. Without a configuration the default retention applies.
    return {"/index/v1", [](const ApiScope& scope) {
                const auto retention =
                    scope.config ? scope.config->jobRetention : LocalDataServiceConfig::DefaultJobRetention;
                auto operations =
                    std::make_shared<IndexApiImpl>(scope.catalogs, std::make_unique<IndexApiImpl::Jobs>(retention));
                return std::make_shared<IndexApiServlet>(scope.hostPolicy, std::move(operations));
            }};
}

void IndexApiServlet::servletRoutes(base::httpserver::Routes& routes) {
    // The handlers capture this, so the servlet must outlive the routes. The status is set last
    // and is not reached if reading or storing throws.
    routes.post(L, [this](Exchange& e) {
        const auto& catalogId = e.pathParam("catalogId");
        const auto& layerId = e.pathParam("layerID");
        const auto rows = readRows(readJsonBody(e));
        api_->insertIndexes(catalogId, layerId, rows);
        e.response().status = 201;
    });
    routes.get(P, [this](Exchange& e) {
        const auto& catalogId = e.pathParam("catalogId");
        const auto& layerId = e.pathParam("layerID");
        const auto parts = e.query("numRequestedParts");
        if (missing(e, parts)) return;
        // The same number rule as the part numbers of blob uploads: "For input string: ..." (400).
        const auto number = blob::parsePartNumber(parts);
        answerJson(e, 200, writeBody(api_->getParts(catalogId, layerId, number)));
    });
    routes.get(L, [this](Exchange& e) {
        const auto& catalogId = e.pathParam("catalogId");
        const auto& layerId = e.pathParam("layerID");
        // Both parameters may be absent and are passed on as optionals, unlike those tested with
        // missing().
        const auto rsql = e.query("query");
        const auto part = e.query("part");
        answerJson(e, 200, writeBody(api_->performQuery(catalogId, layerId, rsql, part)));
    });
    routes.put(L, [this](Exchange& e) {
        const auto& catalogId = e.pathParam("catalogId");
        const auto& layerId = e.pathParam("layerID");
        const auto update = readUpdate(readJsonBody(e));
        api_->performUpdate(catalogId, layerId, update);
        e.response().status = 200;
    });
    routes.del(L, [this](Exchange& e) {
        const auto& catalogId = e.pathParam("catalogId");
        const auto& layerId = e.pathParam("layerID");
        const auto deleteQuery = e.query("deleteQuery");
        if (missing(e, deleteQuery)) return;
        // 202 because the deletion may still be running; the body holds the id that the status
        // route takes.
        answerJson(e, 202, writeBody(api_->performDelete(catalogId, layerId, *deleteQuery)));
    });
    routes.get(D, [this](Exchange& e) {
        const auto& catalogId = e.pathParam("catalogId");
        const auto& layerId = e.pathParam("layerID");
        // Processing and failed deletions are answered with 200 as well; the state is in the body.
        answerJson(e, 200, writeBody(api_->getDeleteRequestStatus(catalogId, layerId, e.pathParam("deleteId"))));
    });
}

}  // namespace ostrel::platform::data::local::dataservice::server::index
