#pragma once

#include <memory>

#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"

namespace ostrel::platform::data::local::dataservice::server::example {

// The example API, the shape of every local API: a handler built from the service's scope, whose routes find the
// catalog in the service's mount and call the API's own operation group; failures leave through BaseServlet.
//   GET /catalogs/{catalogId}/properties[?limit=n]  the properties as a JSON array, streamed from a cursor
//   GET /catalogs/{catalogId}/properties/{key}      one property; 404 when there is none
//   PUT /catalogs/{catalogId}/properties/{key}      stores the body as the value; 201 when new, else 200
class ExampleServlet : public BaseServlet {
public:
    explicit ExampleServlet(const ApiScope& scope);

    // The entry of this API, as LocalApis.cpp lists it.
    static LocalApi api();

protected:
    void servletRoutes(base::httpserver::Routes& routes) override;

private:
    std::shared_ptr<db::CatalogMount> catalogs_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::example
