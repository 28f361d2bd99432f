#pragma once

#include <boost/json.hpp>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/lookup/model/API.h"

namespace ostrel::platform::cli::lookup::api {

// The APIs of the lookup service that serve one resource.
class ResourcesApi {
public:
    static inline const apiclient::Operation<boost::json::value> resourceAPI{{"ResourcesApi",
                                                                              "resourceAPI",
                                                                              {"String", "String", "String", "Map"},
                                                                              "GET",
                                                                              "/resources/{zri}/apis/{api}/{version}",
                                                                              {{"Accept", "application/json"}}}};
    static inline const apiclient::Operation<boost::json::value> resourceAPIList{{"ResourcesApi",
                                                                                  "resourceAPIList",
                                                                                  {"String", "Map"},
                                                                                  "GET",
                                                                                  "/resources/{zri}/apis",
                                                                                  {{"Accept", "application/json"}}}};

    explicit ResourcesApi(apiclient::RestClient client) : client_(std::move(client)) {}

    // `queryParams`: query keys and their values, sent percent-encoded ("region").
    std::vector<model::API> resourceApi(const std::string& zri, const std::string& api, const std::string& version,
                                        const std::map<std::string, std::string>& queryParams = {}) const {
        apiclient::RestArgs args;
        args.path("zri", zri).path("api", api).path("version", version);
        for (const auto& [key, value] : queryParams) args.query(key, value);
        return entries(client_.call(resourceAPI, args));
    }
    std::vector<model::API> resourceApiList(const std::string& zri,
                                            const std::map<std::string, std::string>& queryParams = {}) const {
        apiclient::RestArgs args;
        args.path("zri", zri);
        for (const auto& [key, value] : queryParams) args.query(key, value);
        return entries(client_.call(resourceAPIList, args));
    }

private:
    static std::vector<model::API> entries(const std::optional<boost::json::value>& answer) {
        return answer ? model::apisFromJson(*answer) : std::vector<model::API>{};
    }
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::lookup::api
