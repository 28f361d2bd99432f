#pragma once

#include <string>
#include <vector>

#include "platform/data/local/dataservice/server/lookup/PlatformApi.h"

namespace ostrel::platform::data::local::dataservice::server::lookup {

// One row of a lookup table: an API, its version and its path on the local service.
struct ApiRow {
    std::string api;
    std::string version;
    std::string path;
};

// The platform-wide lookup from its fixed table alone: the configuration and artifact APIs of this service. It
// never asks the cloud platform, whatever the forwarding setting.
class PlatformApiImpl final : public PlatformApi {
public:
    // config v1 at /config/v1, then artifact v1 at /artifact/v1; list answers follow this order.
    static const std::vector<ApiRow>& apis();

    std::vector<API> platformAPIList(const std::string& baseUrl) override;
    // A pair outside the table (names and versions compared exactly) is not found: "key not found: (api,version)".
    std::vector<API> platformAPI(const std::string& baseUrl, const std::string& api,
                                 const std::string& version) override;
};

// The not-found failure of a pair outside a lookup table: "key not found: (" + api + "," + version + ")".
[[noreturn]] void keyNotFound(const std::string& api, const std::string& version);

}  // namespace ostrel::platform::data::local::dataservice::server::lookup
