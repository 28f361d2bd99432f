#pragma once

#include <string>
#include <vector>

#include "base/httpserver/Router.h"
#include "platform/data/local/dataservice/server/ServiceApi.h"
#include "platform/data/local/dataservice/server/lookup/LookupRecords.h"

namespace ostrel::platform::data::local::dataservice::server::lookup {

// The operations of the per-resource lookup. The resource name, API name and version are the path's texts as
// received. Failures: std::invalid_argument (a malformed resource name), common::NoSuchElementException (not
// found, forwarding off), common::server::DispatchedActionException (the cloud's answer of a forwarded request).
class ResourcesApi : public ServiceApi {
public:
    virtual std::vector<API> resourceAPIList(base::httpserver::Exchange& exchange, const std::string& zri) = 0;
    virtual std::vector<API> resourceAPI(base::httpserver::Exchange& exchange, const std::string& zri,
                                         const std::string& api, const std::string& version) = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::server::lookup
