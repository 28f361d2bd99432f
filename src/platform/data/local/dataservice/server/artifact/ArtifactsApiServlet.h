#pragma once

#include <memory>

#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/artifact/ArtifactsApi.h"

namespace ostrel::platform::data::local::dataservice::server::artifact {

// The routes of the artifact API under "/artifact/v1/artifact": each reads its path parameters and, for the PUT
// routes, its body (a registration's: a JSON object whose "userId", when present, is text), calls one operation
// and answers 200. The file route answers the file's bytes as they lie on disk, whole (a Range header is not
// honoured), with the JSON content type of every answer of the service.
class ArtifactsApiServlet final : public ApiServlet<ArtifactsApi> {
public:
    using ApiServlet::ApiServlet;

    // The API's entry for the service: "/artifact/v1/artifact", built from the service's scope.
    static LocalApi api();

protected:
    void servletRoutes(base::httpserver::Routes& routes) override;
};

}  // namespace ostrel::platform::data::local::dataservice::server::artifact
