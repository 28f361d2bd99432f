/*
 * Serves the properties of a catalog over HTTP: listing them, reading one and storing one. Each
 * route resolves the catalog from the path through the shared mount, wraps it in an ExampleApi for
 * that one call and answers in JSON. Handlers report failures by throwing and leave the choice of
 * status to BaseServlet.
 */
#include "platform/data/local/dataservice/server/example/ExampleServlet.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/utils/JsonArraySource.h"
#include "platform/data/local/dataservice/db/example/ExampleApi.h"
#include "platform/data/local/dataservice/server/ObjectBody.h"
#include "platform/data/local/dataservice/server/QueryValues.h"

namespace ostrel::platform::data::local::dataservice::server::example {

using base::httpserver::Exchange;
using db::example::ExampleApi;
using db::example::Property;

namespace {

// The optional `limit` query parameter: a number of at least 1.
std::optional<std::int64_t> limitOf(const Exchange& exchange) {
    const auto text = exchange.query("limit");
    if (!text) return std::nullopt;
    // Text that is no whole number yields nothing, so "2x" fails here just as "0" does.
    const auto limit = integerOf<std::int64_t>(*text);
    if (!limit || *limit < 1) throw std::invalid_argument("limit must be a whole number of at least 1: " + *text);
    return limit;
}

}  // namespace

ExampleServlet::ExampleServlet(const ApiScope& scope) : BaseServlet(scope.hostPolicy), catalogs_(scope.catalogs) {}

LocalApi ExampleServlet::api() {
    return {"/example/v1", [](const ApiScope& scope) { return std::make_shared<ExampleServlet>(scope); }};
}

void ExampleServlet::servletRoutes(base::httpserver::Routes& routes) {
    // The handlers capture this, so the servlet must outlive the routes it registers.
    routes.get("/catalogs/{catalogId}/properties", [this](Exchange& exchange) {
        // Checked before the catalog is touched, so a bad limit is reported even for an unknown
        // catalog.
        const auto limit = limitOf(exchange);
        auto rows = ExampleApi(*catalogs_->apply(exchange.pathParam("catalogId"))).list(limit);
        // The source takes over the rows, because they are read while the body is being sent.
        exchange.sendSource(std::make_unique<common::server::utils::JsonArraySource<Property>>(std::move(rows)),
                            "application/json");
    });
    routes.get("/catalogs/{catalogId}/properties/{key}", [this](Exchange& exchange) {
        const auto& catalogId = exchange.pathParam("catalogId");
        const auto& key = exchange.pathParam("key");
        const auto found = ExampleApi(*catalogs_->apply(catalogId)).get(key);
        if (!found) throw common::NoSuchElementException("Property " + key + " does not exist in catalog " + catalogId);
        answer(exchange, *found);
    });
    routes.put("/catalogs/{catalogId}/properties/{key}", [this](Exchange& exchange) {
        const Property property{exchange.pathParam("key"), exchange.body()};
        // True when the key was new, which decides between 201 and 200.
        const bool created =
            ExampleApi(*catalogs_->apply(exchange.pathParam("catalogId"))).put(property.key, property.value);
        answerRecord(exchange, created ? 201 : 200, property, "application/json");
    });
}

}  // namespace ostrel::platform::data::local::dataservice::server::example
