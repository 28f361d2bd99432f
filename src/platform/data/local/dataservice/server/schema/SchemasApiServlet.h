#pragma once

#include <memory>

#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/schema/SchemasApi.h"

namespace ostrel::platform::data::local::dataservice::server::schema {

// The routes of the schema operations under "/artifact/v1/schema": each reads its path and query parameters and,
// for the permission route, its JSON body, calls one operation and answers 200; the schema route answers the
// description as JSON.
class SchemasApiServlet final : public ApiServlet<SchemasApi> {
public:
    using ApiServlet::ApiServlet;

    // The API's entry for the service: "/artifact/v1/schema", built from the service's scope.
    static LocalApi api();

protected:
    void servletRoutes(base::httpserver::Routes& routes) override;
};

}  // namespace ostrel::platform::data::local::dataservice::server::schema
