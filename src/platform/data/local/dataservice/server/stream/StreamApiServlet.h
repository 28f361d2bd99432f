#pragma once

#include <memory>

#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/stream/StreamApi.h"

namespace ostrel::platform::data::local::dataservice::server::stream {

// The routes of the stream API under "/stream/v2", all below "/catalogs/{catalogId}/layers/{layerId}": subscribe
// (POST, 201), consume (GET partitions), commit (PUT offsets), seek (PUT seek) and unsubscribe (DELETE subscribe).
// A body is read before anything else; the two Kafka endpoint routes always answer 501.
class StreamApiServlet final : public ApiServlet<StreamApi> {
public:
    using ApiServlet::ApiServlet;

    // The API's entry for the service: "/stream/v2", built from the service's scope.
    static LocalApi api();

protected:
    void servletRoutes(base::httpserver::Routes& routes) override;
};

}  // namespace ostrel::platform::data::local::dataservice::server::stream
