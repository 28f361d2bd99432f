#include "platform/data/local/dataservice/server/config/ConfigApiServlet.h"

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/json/JsonWriter.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/server/ObjectBody.h"
#include "platform/data/local/dataservice/server/QueryValues.h"
#include "platform/data/local/dataservice/server/config/ConfigApiImpl.h"

namespace ostrel::platform::data::local::dataservice::server::config {

namespace {

using base::httpserver::Exchange;

constexpr const char* JsonType = "application/json; charset=UTF-8";

template <class T>
void answer(Exchange& exchange, int status, const T& record) {
    answerRecord(exchange, status, record, JsonType);
}

std::optional<std::set<std::string>> commaSet(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    const auto pieces = commaList(*value);
    return std::set<std::string>(pieces.begin(), pieces.end());
}

template <class E>
E memberOr(const std::optional<std::string>& value, E absent) {
    return value ? ConfigApiServlet::member<E>(*value) : absent;
}

}  // namespace

template <class E>
E ConfigApiServlet::member(const std::string& text) {
    const auto found = base::text::findEnum<E>(text);
    if (!found) throw common::NoSuchElementException("No value found for '" + text + "'");
    return *found;
}

template ResourceType ConfigApiServlet::member<ResourceType>(const std::string&);
template SortBy ConfigApiServlet::member<SortBy>(const std::string&);
template SortOrder ConfigApiServlet::member<SortOrder>(const std::string&);

template <class T>
T ConfigApiServlet::readBodyText(std::string_view text) {
    return readObjectBody<T>(text, true);
}

template CreateCatalog ConfigApiServlet::readBodyText<CreateCatalog>(std::string_view);
template PatchLayer ConfigApiServlet::readBodyText<PatchLayer>(std::string_view);

LocalApi ConfigApiServlet::api() {
    return {"/config/v1", [](const ApiScope& scope) {
                const bool listRemote = scope.config ? scope.config->listRemoteCatalogs : true;
                auto operations =
                    std::make_shared<ConfigApiImpl>(scope.catalogs, scope.apiAccess, scope.dispatch(), listRemote);
                return std::make_shared<ConfigApiServlet>(std::move(operations), scope.hostPolicy);
            }};
}

void ConfigApiServlet::servletRoutes(base::httpserver::Routes& routes) {
    routes.head("/catalogs/{catalogZri}", [this](Exchange& e) {
        const auto catalogZri = e.pathParam("catalogZri");
        api_->catalogExists(e, catalogZri, e.query("billingTag"));
        e.response().status = 200;
    });
    routes.post("/catalogs", [this](Exchange& e) {
        const auto body = readBody<CreateCatalog>(e);
        answer(e, 202, api_->createCatalog(e, body, e.query("billingTag")));
    });
    routes.del("/catalogs/{catalogZri}", [this](Exchange& e) {
        const auto catalogZri = e.pathParam("catalogZri");
        answer(e, 202, api_->deleteCatalog(e, catalogZri, e.query("billingTag")));
    });
    routes.del("/catalogs/{catalogZri}/layers/{layerId}", [this](Exchange& e) {
        const auto catalogZri = e.pathParam("catalogZri");
        const auto layerId = e.pathParam("layerId");
        answer(e, 202, api_->deleteLayer(e, catalogZri, layerId, e.query("billingTag")));
    });
    routes.get("/catalogs/{catalogZri}", [this](Exchange& e) {
        const auto catalogZri = e.pathParam("catalogZri");
        answer(e, 200, api_->getCatalog(e, catalogZri, e.query("billingTag")));
    });
    routes.get("/status/{token}", [this](Exchange& e) {
        const auto status = api_->getCatalogStatus(e.pathParam("token"), e.query("billingTag"));
        std::visit(
            [&](const auto& kind) {
                using Kind = std::decay_t<decltype(kind)>;
                int code = 200;
                if constexpr (std::is_same_v<Kind, CatalogPendingStatus>) {
                    code = 202;
                } else if constexpr (std::is_same_v<Kind, CatalogSuccessStatus>) {
                    code = kind.item && kind.item->title == std::optional<std::string>("Catalog Creation") ? 201 : 200;
                } else if constexpr (std::is_same_v<Kind, CatalogOperationSuccessStatus>) {
                    code = 303;
                    if (kind.item && kind.item->href) e.response().set_header("Location", *kind.item->href);
                } else {
                    code = 410;
                }
                answer(e, code, kind);
            },
            status);
    });
    routes.get("/catalogs", [this](Exchange& e) {
        CatalogsQuery query;
        query.billingTag = e.query("billingTag");
        query.verbose = e.query("verbose") == std::optional<std::string>("true");
        query.query = e.query("q");
        query.layerType = commaSet(e.query("layerType"));
        query.coverage = commaSet(e.query("coverage"));
        query.schemaZri = e.query("schemaZri");
        query.resourceType = memberOr(e.query("resourceType"), ResourceType::Catalog);
        if (const auto limit = e.query("limit")) query.limit = integerOf<std::int32_t>(*limit);
        query.sortBy = memberOr(e.query("sortBy"), SortBy::Name);
        query.sortOrder = memberOr(e.query("sortOrder"), SortOrder::Asc);
        std::visit([&](const auto& list) { answer(e, 200, list); }, api_->getCatalogs(e, query));
    });
    routes.get("/catalogs/{catalogZri}/subsets/{subsetId}", [this](Exchange& e) {
        answer(e, 200, api_->getSubset(e.pathParam("catalogZri"), e.pathParam("subsetId"), e.query("billingTag")));
    });
    routes.get("/catalogs/{catalogZri}/subsets", [this](Exchange& e) {
        const auto limit = queryInteger<std::int64_t>(e, "limit");
        const auto pageToken = e.query("pageToken");
        const auto areas = e.query("areas");
        answer(e, 200,
               api_->getSubsets(e.pathParam("catalogZri"), limit, pageToken,
                                areas ? commaList(*areas) : std::vector<std::string>{}, e.query("billingTag")));
    });
    routes.get("/catalogs/{catalogZri}/subsetsFingerprint", [this](Exchange& e) {
        answer(e, 200, api_->getSubsetsFingerprint(e.pathParam("catalogZri"), e.query("billingTag")));
    });
    routes.put("/catalogs/{catalogZri}", [this](Exchange& e) {
        const auto catalogZri = e.pathParam("catalogZri");
        const auto body = readBody<CreateCatalog>(e);
        answer(e, 202, api_->updateCatalog(e, catalogZri, body, e.query("billingTag")));
    });
    routes.patch("/catalogs/{catalogZri}/layers/{layerId}", [this](Exchange& e) {
        const auto catalogZri = e.pathParam("catalogZri");
        const auto layerId = e.pathParam("layerId");
        const auto body = readBody<PatchLayer>(e);
        answer(e, 202, api_->patchLayer(e, catalogZri, layerId, body, e.query("billingTag")));
    });
}

}  // namespace ostrel::platform::data::local::dataservice::server::config
