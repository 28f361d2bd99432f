/*
 * Binds the GET routes of the query API to QueryApi calls. Each handler reads its path and query
 * values, answers 400 itself when a required one is missing or malformed, and otherwise passes the
 * result of the call to `answer`. Both index routes run through one shared lambda, told apart by a
 * flag. The handlers keep a plain `this`, so the servlet must outlive the routes it registers.
 */
#include "platform/data/local/dataservice/server/query/QueryApiServlet.h"

#include "platform/data/local/dataservice/server/ObjectBody.h"
#include "platform/data/local/dataservice/server/QueryValues.h"
#include "platform/data/local/dataservice/server/metadata/MetadataApiServlet.h"
#include "platform/data/local/dataservice/server/query/QueryApiImpl.h"

namespace ostrel::platform::data::local::dataservice::server::query {

namespace {

using base::httpserver::Exchange;

// Every `partition` value in the order of the request, each taken whole; nothing when there is none.
std::optional<std::vector<std::string>> partitionIds(const Exchange& exchange) {
    auto ids = exchange.queryValues("partition");
    // An empty list becomes nothing, so that the routes refuse the request instead of asking the
    // API for zero partitions.
    if (ids.empty()) return std::nullopt;
    return ids;
}

std::set<std::string> additionalFields(const Exchange& exchange) {
    // Uses the metadata servlet's parser, so the parameter has the same syntax in both APIs.
    return metadata::MetadataApiServlet::additionalFields(exchange.query("additionalFields"));
}

// A number segment of an index path; nothing when it is no 64-bit decimal.
std::optional<std::int64_t> segment(const Exchange& exchange, const char* name) {
    return integerOf<std::int64_t>(exchange.pathParam(name));
}

// The early 400 of a route, with an empty body.
void badRequest(Exchange& exchange) {
    exchange.response().status = 400;
}

}  // namespace

LocalApi QueryApiServlet::api() {
    return catalogsApi<QueryApiServlet, QueryApiImpl>("/query/v1");
}

void QueryApiServlet::servletRoutes(base::httpserver::Routes& routes) {
    const std::string layer = LayerPath;
    routes.get(layer + "/changes", [this](Exchange& e) {
        const auto changes = changesBounds(e);
        const auto ids = partitionIds(e);
        if (!ids) return badRequest(e);
        const auto sinceTime = queryInteger<std::int64_t>(e, "sinceTime");
        answer(e, api_->getChanges(changes.catalogId, changes.layerId, changes.startVersion, changes.endVersion,
                                   sinceTime, *ids, additionalFields(e), e.query("billingTag")));
    });
    routes.get(layer + "/partitions", [this](Exchange& e) {
        const auto catalogId = e.pathParam("catalogId");
        const auto layerId = e.pathParam("layerId");
        const auto version = queryInteger<std::int64_t>(e, "version");
        const auto ids = partitionIds(e);
        if (!ids) return badRequest(e);
        answer(e, api_->getPartitions(catalogId, layerId, version, *ids, additionalFields(e), e.query("billingTag")));
    });
    // The versioned quad tree route (with a version segment) and the volatile one; any malformed segment is a 400.
    const auto quadTree = [this](Exchange& e, bool versioned) {
        const auto catalogId = e.pathParam("catalogId");
        const auto layerId = e.pathParam("layerId");
        // The volatile route has no version segment; the 0 only lets the shared check below pass
        // and is not handed to the API.
        const auto version = versioned ? segment(e, "version") : std::optional<std::int64_t>(0);
        const auto quadKey = segment(e, "quadKey");
        const auto depth = segment(e, "depth");
        // Depth and key are checked here only for being numbers; their ranges are left to the API,
        // so a depth of 9 gets past this line and is refused there.
        if (!version || !quadKey || !depth) return badRequest(e);
        const auto fields = additionalFields(e);
        const auto billingTag = e.query("billingTag");
        answer(e, versioned ? api_->quadTreeIndex(catalogId, layerId, *version, *quadKey, *depth, fields, billingTag)
                            : api_->quadTreeIndexVolatile(catalogId, layerId, *quadKey, *depth, fields, billingTag));
    };
    // Both handlers copy the lambda, since the local `quadTree` is gone by the time a request
    // arrives.
    routes.get(layer + "/versions/{version}/quadkeys/{quadKey}/depths/{depth}",
               [quadTree](Exchange& e) { quadTree(e, true); });
    routes.get(layer + "/quadkeys/{quadKey}/depths/{depth}", [quadTree](Exchange& e) { quadTree(e, false); });
}

}  // namespace ostrel::platform::data::local::dataservice::server::query
