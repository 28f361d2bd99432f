#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/config/ConfigApi.h"

namespace ostrel::platform::data::local::dataservice::server::config {

// The routes of the configuration API under "/config/v1": each reads its path and query parameters and, for
// writes, its JSON body, calls one operation and writes the answer. The writes answer 202 with the status link of
// their job; the status route answers by the kind of status.
class ConfigApiServlet final : public ApiServlet<ConfigApi> {
public:
    using ApiServlet::ApiServlet;

    // The API's entry for the service: "/config/v1", built from the service's scope.
    static LocalApi api();

    // Query parameter readers (the first value of a repeated parameter counts).
    // A decimal integer with an optional sign that fits T; absent for anything else.
    template <class T>
    static std::optional<T> integer(std::string_view text);
    // The query value `name` read by `integer`; absent too when the request has none.
    template <class T>
    static std::optional<T> queryInteger(const base::httpserver::Exchange& exchange, const char* name) {
        const auto text = exchange.query(name);
        return text ? integer<T>(*text) : std::nullopt;
    }
    // The layer and version bounds of a changes request: path catalogId and layerId, query startVersion and
    // endVersion (read in that order).
    struct ChangesBounds {
        std::string catalogId;
        std::string layerId;
        std::optional<std::int64_t> startVersion;
        std::optional<std::int64_t> endVersion;
    };
    static ChangesBounds changesBounds(const base::httpserver::Exchange& exchange) {
        ChangesBounds bounds{exchange.pathParam("catalogId"), exchange.pathParam("layerId"), std::nullopt,
                             std::nullopt};
        bounds.startVersion = queryInteger<std::int64_t>(exchange, "startVersion");
        bounds.endVersion = queryInteger<std::int64_t>(exchange, "endVersion");
        return bounds;
    }
    // Split at ","; empty pieces at the end dropped, the empty text gives one empty piece.
    static std::vector<std::string> commaList(const std::string& text);
    // The member named `text` exactly; "No value found for '<text>'" (not found) otherwise.
    template <class E>
    static E member(const std::string& text);

    // A request body read into T: a JSON object with every required key; anything else is an invalid argument.
    template <class T>
    static T readBody(base::httpserver::Exchange& exchange) {
        return readBodyText<T>(readJsonBody(exchange));
    }
    template <class T>
    static T readBodyText(std::string_view text);

protected:
    void servletRoutes(base::httpserver::Routes& routes) override;
};

}  // namespace ostrel::platform::data::local::dataservice::server::config
