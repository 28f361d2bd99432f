#pragma once

#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/marketplace/model/MarketplaceRecords.h"

namespace ostrel::platform::cli::marketplace::api {

// Changes the marketplace settings of a catalog; the catalog ZRI travels as one percent-encoded path segment.
struct DataCatalogApi : apiclient::RestInterface {
    static inline const Declare declare{"DataCatalogApi", SEND_JSON};

    static inline const auto modifyCatalog =
        declare.patch<model::PollingTaskResponse>("modifyCatalog", "/catalogs/{catalogZri}", path("catalogZri"),
                                                  body<model::ModifyCatalogRequest>("ModifyCatalogRequest"));
};

}  // namespace ostrel::platform::cli::marketplace::api
