#include "platform/data/local/dataservice/server/ingest/IngestApiServlet.h"

#include "platform/data/local/dataservice/server/ingest/IngestApiImpl.h"

namespace ostrel::platform::data::local::dataservice::server::ingest {

namespace {

using base::httpserver::Exchange;

}  // namespace

LocalApi IngestApiServlet::api() {
    return catalogsApi<IngestApiServlet, IngestApiImpl>("/ingest/v1");
}

void IngestApiServlet::servletRoutes(base::httpserver::Routes& routes) {
    routes.post("/catalogs/{catalogId}/layers/{layerId}/partitions", [this](Exchange& e) {
        const auto catalogId = e.pathParam("catalogId");
        const auto layerId = e.pathParam("layerId");
        const auto body =
            publish::readBody<publish::Partitions>(e.body(), e.request().get_header_value("Content-Type"));
        const auto answer = api_->uploadPartitions(catalogId, layerId, body, e.query("billingTag"));
        e.response().status = 200;
        e.response().set_content(publish::writeBody(answer), "application/json; charset=UTF-8");
    });
}

}  // namespace ostrel::platform::data::local::dataservice::server::ingest
