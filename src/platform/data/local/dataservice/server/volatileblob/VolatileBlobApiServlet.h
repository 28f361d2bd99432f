#pragma once

#include <cstdint>
#include <memory>

#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/volatileblob/VolatileBlobApi.h"

namespace ostrel::platform::data::local::dataservice::server::volatileblob {

// The volatile-blob API, mounted under /volatile-blob/v1, four routes on D = /catalogs/{catalogId}/layers/{layerId}/
// data/{dataHandle}, each answering 200: HEAD D (no body) | GET D (the blob, with the layer's Content-Type and
// Content-Encoding) | PUT D (create or replace) | DELETE D. Bodies go in and out as stored, never decoded or
// encoded; a Range header is not honoured. A PUT body above the service's upload limit is refused with 413.
class VolatileBlobApiServlet final : public BaseServlet {
public:
    VolatileBlobApiServlet(std::shared_ptr<const common::server::HostPolicy> hostPolicy,
                           std::shared_ptr<VolatileBlobApi> api, std::uint64_t maxBodyBytes);

    // The entry of this API, as LocalApis.cpp lists it.
    static LocalApi api();

protected:
    void servletRoutes(base::httpserver::Routes& routes) override;

private:
    std::shared_ptr<VolatileBlobApi> api_;
    std::uint64_t maxBodyBytes_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::volatileblob
