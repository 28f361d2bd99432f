#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/cli/aaa/project/management/ApiClient.h"
#include "platform/cli/aaa/project/management/model/AccessFilterRecords.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// The access filters of the platform (built with ProjectsClientFactory).
class AccessFiltersApi : public ApiClient::Api {
public:
    // The query of the map form of getAccessFilters; it has no setter of its own.
    class GetAccessFiltersQueryParams : public QueryMap {};

    struct Operations {
        static inline const apiclient::Operation<model::AccessFilterPageWithToken> getAccessFilters{
            {"AccessFiltersApi",
             "getAccessFilters",
             {"String", "Integer"},
             "GET",
             "/filters",
             {{"Accept", "application/json"}}}};
        static inline const apiclient::Operation<model::AccessFilterPageWithToken> getAccessFiltersWithMap =
            withQueryMap(getAccessFilters, {"Map"});
        static inline const apiclient::Operation<model::AccessFilter> getAccessFilter{
            {"AccessFiltersApi",
             "getAccessFilter",
             {"String"},
             "GET",
             "/filters/{filterZri}",
             {{"Accept", "application/json"}}}};
    };

    explicit AccessFiltersApi(apiclient::RestClient client) : client_(std::move(client)) {}

    std::optional<model::AccessFilterPageWithToken> getAccessFilters(const Text& pageToken, const Int& limit) const {
        return client_.call(Operations::getAccessFilters,
                            apiclient::RestArgs().query("pageToken", pageToken).query("limit", queryText(limit)));
    }
    std::optional<model::AccessFilterPageWithToken> getAccessFilters(const QueryMap& query) const {
        return client_.call(Operations::getAccessFiltersWithMap, apiclient::RestArgs().encodedQueries(query));
    }
    // The filter's resource name is one path segment below "/filters" ("/" sent as "%2F").
    std::optional<model::AccessFilter> getAccessFilter(const std::string& filterZri) const {
        return client_.call(Operations::getAccessFilter, apiclient::RestArgs().path("filterZri", filterZri));
    }

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
