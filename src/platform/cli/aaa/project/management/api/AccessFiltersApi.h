#pragma once

#include "platform/cli/aaa/project/management/ApiClient.h"
#include "platform/cli/aaa/project/management/model/AccessFilterRecords.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// The access filters of the platform (built with ProjectsClientFactory).
struct AccessFiltersApi : apiclient::RestInterface {
    // The query of the map form of getAccessFilters; it has no setter of its own.
    class GetAccessFiltersQueryParams : public QueryMap {};

    static inline const Declare declare{"AccessFiltersApi", ACCEPT_JSON};

    static inline const auto getAccessFilters = declare.get<model::AccessFilterPageWithToken>(
        "getAccessFilters", "/filters", text("pageToken"), number("limit"));
    // The filter's resource name is one path segment below "/filters" ("/" sent as "%2F").
    static inline const auto getAccessFilter =
        declare.get<model::AccessFilter>("getAccessFilter", "/filters/{filterZri}", path("filterZri"));
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
