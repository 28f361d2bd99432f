#include "platform/data/local/dataservice/server/metadata/MetadataApiServlet.h"

#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/server/ObjectBody.h"
#include "platform/data/local/dataservice/server/QueryValues.h"
#include "platform/data/local/dataservice/server/metadata/MetadataApiImpl.h"

namespace ostrel::platform::data::local::dataservice::server::metadata {

namespace {

using base::httpserver::Exchange;

constexpr const char* JsonType = "application/json";

// The early 400 of a route: a plain text, or nothing.
void badRequest(Exchange& exchange, const std::string& body) {
    auto& response = exchange.response();
    response.status = 400;
    response.set_content(body, body.empty() ? JsonType : "text/plain; charset=utf-8");
}

// `numRequestedParts`, nothing when missing (the route answers 400 with an empty body).
std::optional<std::int32_t> requestedParts(const Exchange& exchange) {
    const auto text = exchange.query("numRequestedParts");
    if (!text) return std::nullopt;
    return MetadataApiServlet::numRequestedParts(*text);
}

}  // namespace

MetadataApiServlet::MetadataApiServlet(std::shared_ptr<MetadataApi> api,
                                       std::shared_ptr<const common::server::HostPolicy> hostPolicy)
    : ApiServlet(std::move(api), std::move(hostPolicy), true) {}

LocalApi MetadataApiServlet::api() {
    return catalogsApi<MetadataApiServlet, MetadataApiImpl>("/metadata/v1");
}

std::set<std::string> MetadataApiServlet::additionalFields(const std::optional<std::string>& value) {
    if (!value) return {};
    const auto pieces = commaList(*value);
    return std::set<std::string>(pieces.begin(), pieces.end());
}

std::int32_t MetadataApiServlet::numRequestedParts(const std::string& text) {
    const auto count = integerOf<std::int32_t>(text);
    if (!count) throw common::server::MalformedNumberException("For input string: \"" + text + "\"");
    return *count;
}

void MetadataApiServlet::servletRoutes(base::httpserver::Routes& routes) {
    const std::string layer = LayerPath;
    // The part identifiers of a layer's changes or of its partitions.
    const auto partsRoute = [this](auto operation) {
        return [this, operation](Exchange& e) {
            const auto catalogId = e.pathParam("catalogId");
            const auto layerId = e.pathParam("layerId");
            const auto count = requestedParts(e);
            if (!count) return badRequest(e, "");
            answer(e, ((*api_).*operation)(catalogId, layerId, *count));
        };
    };
    routes.get(layer + "/changes", [this](Exchange& e) {
        const auto changes = changesBounds(e);
        const auto sinceTime = queryInteger<std::int64_t>(e, "sinceTime");
        const auto part = e.query("part");
        const auto fields = additionalFields(e.query("additionalFields"));
        const auto range = e.query("range");
        const auto billingTag = e.query("billingTag");
        answer(e, api_->getChanges(changes.catalogId, changes.layerId, changes.startVersion, changes.endVersion,
                                   sinceTime, part, fields, range, billingTag));
    });
    routes.get(layer + "/changes/parts", partsRoute(&MetadataApi::getChangesParts));
    routes.get(layer + "/partitions", [this](Exchange& e) {
        const auto catalogId = e.pathParam("catalogId");
        const auto layerId = e.pathParam("layerId");
        const auto version = queryInteger<std::int64_t>(e, "version");
        const auto part = e.query("part");
        const auto fields = additionalFields(e.query("additionalFields"));
        const auto range = e.query("range");
        const auto billingTag = e.query("billingTag");
        const auto limit = queryInteger<std::int32_t>(e, "limit");
        if (limit)
            return answer(e, api_->getPartitions(catalogId, layerId, version, part, fields, range, billingTag, limit));
        // A whole listing goes out as the store's rows are read.
        e.response().status = 200;
        e.sendSource(api_->streamPartitions(catalogId, layerId, version, part, fields), JsonType);
    });
    routes.get(layer + "/partitions/parts", partsRoute(&MetadataApi::getPartitionsParts));
    routes.get("/catalogs/{catalogId}/versions/latest", [this](Exchange& e) {
        const auto catalogId = e.pathParam("catalogId");
        const auto startVersion = queryInteger<std::int64_t>(e, "startVersion");
        answer(e, api_->latestVersion(catalogId, startVersion, e.query("billingTag")));
    });
    routes.get("/catalogs/{catalogId}/layerVersions", [this](Exchange& e) {
        const auto catalogId = e.pathParam("catalogId");
        const auto version = queryInteger<std::int64_t>(e, "version");
        answer(e, api_->layerVersionsForCatalog(catalogId, version, e.query("billingTag")));
    });
    routes.get("/catalogs/{catalogId}/versions", [this](Exchange& e) {
        const auto catalogId = e.pathParam("catalogId");
        const auto startVersion = queryInteger<std::int64_t>(e, "startVersion");
        if (!startVersion) return badRequest(e, "Missing required parameter: startVersion");
        const auto endVersion = queryInteger<std::int64_t>(e, "endVersion");
        if (!endVersion) return badRequest(e, "Missing required parameter: endVersion");
        answer(e, api_->listVersions(catalogId, *startVersion, *endVersion, e.query("billingTag")));
    });
    routes.get("/catalogs/{catalogId}/versions/minimum", [this](Exchange& e) {
        const auto catalogId = e.pathParam("catalogId");
        answer(e, api_->minimumVersion(catalogId, e.query("billingTag")));
    });
}

}  // namespace ostrel::platform::data::local::dataservice::server::metadata
