#pragma once

#include <memory>

#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/index/IndexApi.h"

namespace ostrel::platform::data::local::dataservice::server::index {

// The index API, mounted under /index/v1 (L = /catalogs/{catalogId}/layers/{layerID}):
//   POST L 201 (a JSON array of rows) | GET L/parts?numRequestedParts 200 | GET L?query&part 200
//   PUT L 200 (an update) | DELETE L?deleteQuery 202 | GET L/deleteRequest/{deleteId} 200 (whatever the state)
// A missing required parameter answers 400 with an empty body; a body that is not the route's JSON answers 400
// with an error body, before any catalog is looked up. Of a repeated query parameter the first value counts.
class IndexApiServlet final : public BaseServlet {
public:
    IndexApiServlet(std::shared_ptr<const common::server::HostPolicy> hostPolicy, std::shared_ptr<IndexApi> api);

    // The entry of this API, as LocalApis.cpp lists it.
    static LocalApi api();

protected:
    void servletRoutes(base::httpserver::Routes& routes) override;

private:
    std::shared_ptr<IndexApi> api_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::index
