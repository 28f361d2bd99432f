#pragma once

#include <string>
#include <vector>

#include "platform/data/local/dataservice/server/ServiceApi.h"
#include "platform/data/local/dataservice/server/lookup/LookupRecords.h"

namespace ostrel::platform::data::local::dataservice::server::lookup {

// The operations of the platform-wide lookup: the APIs that no catalog is tied to, at `baseUrl` (the scheme, host
// and port by which the client reached the service). Failures: common::NoSuchElementException (not found).
class PlatformApi : public ServiceApi {
public:
    virtual std::vector<API> platformAPIList(const std::string& baseUrl) = 0;
    virtual std::vector<API> platformAPI(const std::string& baseUrl, const std::string& api,
                                         const std::string& version) = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::server::lookup
