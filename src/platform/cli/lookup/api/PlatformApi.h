#pragma once

#include <boost/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/lookup/model/API.h"

namespace ostrel::platform::cli::lookup::api {

// The platform-wide APIs of the lookup service.
class PlatformApi {
public:
    static inline const apiclient::Operation<boost::json::value> platformAPI{{"PlatformApi",
                                                                              "platformAPI",
                                                                              {"String", "String"},
                                                                              "GET",
                                                                              "/platform/apis/{api}/{version}",
                                                                              {{"Accept", "application/json"}}}};
    static inline const apiclient::Operation<boost::json::value> platformAPIList{
        {"PlatformApi", "platformAPIList", {}, "GET", "/platform/apis", {{"Accept", "application/json"}}}};

    explicit PlatformApi(apiclient::RestClient client) : client_(std::move(client)) {}

    std::vector<model::API> platformApi(const std::string& api, const std::string& version) const {
        return entries(client_.call(platformAPI, apiclient::RestArgs().path("api", api).path("version", version)));
    }
    std::vector<model::API> platformApiList() const { return entries(client_.call(platformAPIList)); }

private:
    static std::vector<model::API> entries(const std::optional<boost::json::value>& answer) {
        return answer ? model::apisFromJson(*answer) : std::vector<model::API>{};
    }
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::lookup::api
