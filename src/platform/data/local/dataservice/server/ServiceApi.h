#pragma once

#include <optional>
#include <string>

namespace base::httpserver {
class Exchange;
}

namespace ostrel::platform::data::local::dataservice::server {

// The base of the operations of a local API: the billing tag that some take (it has no effect) and the exchange of
// those that read or answer the request themselves.
class ServiceApi {
public:
    using BillingTag = std::optional<std::string>;
    using Exchange = base::httpserver::Exchange;

    virtual ~ServiceApi() = default;
};

}  // namespace ostrel::platform::data::local::dataservice::server
