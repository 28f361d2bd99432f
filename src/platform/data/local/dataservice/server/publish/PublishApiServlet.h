#pragma once

#include <chrono>
#include <memory>

#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/publish/PublishApi.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

// The publish API, mounted under /publish/v2 (P = /catalogs/{catalogId}/publications):
//   POST P 200 Publication (open) | GET P/{publicationId} 200 Publication | PUT P/{publicationId} 204 (submit;
//   a body is ignored) | DELETE P/{publicationId} 204 (cancel)
//   POST /catalogs/{catalogId}/layers/{layerId}/publications/{publicationId}/partitions 204 (upload)
// Each route hands the path's catalog to its operation, which answers another catalog's publication as not found.
// Bodies are read before any operation runs: one that is not a JSON object of the record is refused (400) whatever
// the catalog or publication.
class PublishApiServlet final : public ApiServlet<PublishApi> {
public:
    using ApiServlet::ApiServlet;

    // The entry of this API, as LocalApis.cpp lists it.
    static LocalApi api();

    // How long a status read waits for a running submit job: the local clients' poll interval of a closed
    // publication, so that a read right after the submit answers the outcome of a short commit, and a client whose
    // commit takes longer reads again as soon as the answer comes.
    static constexpr std::chrono::milliseconds StatusWait{100};

protected:
    void servletRoutes(base::httpserver::Routes& routes) override;
};

}  // namespace ostrel::platform::data::local::dataservice::server::publish
