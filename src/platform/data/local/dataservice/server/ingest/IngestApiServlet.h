#pragma once

#include <memory>

#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/ingest/IngestApi.h"

namespace ostrel::platform::data::local::dataservice::server::ingest {

// The ingest API, mounted under /ingest/v1:
//   POST /catalogs/{catalogId}/layers/{layerId}/partitions  body Partitions  200 {"traceId": uuid}
// The body is read before the catalog is looked up: a body that is not a JSON object of partitions is refused
// (400) whatever the catalog.
class IngestApiServlet final : public ApiServlet<IngestApi> {
public:
    using ApiServlet::ApiServlet;

    // The entry of this API, as LocalApis.cpp lists it.
    static LocalApi api();

protected:
    void servletRoutes(base::httpserver::Routes& routes) override;
};

}  // namespace ostrel::platform::data::local::dataservice::server::ingest
