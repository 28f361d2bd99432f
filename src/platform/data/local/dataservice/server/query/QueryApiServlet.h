#pragma once

#include <memory>

#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/query/QueryApi.h"

namespace ostrel::platform::data::local::dataservice::server::query {

// The routes of the query API under "/query/v1", all GET, on L = /catalogs/{catalogId}/layers/{layerId}:
//   L/partitions?version&partition... | L/changes?startVersion&endVersion&sinceTime&partition...
//   L/versions/{version}/quadkeys/{quadKey}/depths/{depth} | L/quadkeys/{quadKey}/depths/{depth}
// Each answers 200 with its record as compact JSON; a Range header is not honoured. `partition` is repeatable and
// required (400 with an empty body without one); an optional number that does not parse counts as absent; a
// number segment of an index path that does not parse as a 64-bit decimal is answered 400 with an empty body.
class QueryApiServlet final : public ApiServlet<QueryApi> {
public:
    using ApiServlet::ApiServlet;

    // The API's entry for the service: "/query/v1", built from the service's scope.
    static LocalApi api();

protected:
    void servletRoutes(base::httpserver::Routes& routes) override;
};

}  // namespace ostrel::platform::data::local::dataservice::server::query
