#pragma once

#include <memory>
#include <string>
#include <string_view>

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
