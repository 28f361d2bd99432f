#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime/Future.h"
#include "platform/data/client/http/HttpRequestSigner.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client {

// The source of the lists of APIs that serve a resource or the whole platform.
class LookupService {
public:
    struct LookupRequest {
        std::optional<std::string> zriPartition;
        std::optional<zri::ZRI> resource;
        bool operator==(const LookupRequest&) const = default;
    };
    struct ServiceEndpointDetails {
        std::string api;
        std::string version;
        std::string baseURL;
        std::map<std::string, std::string> parameters;
        bool operator==(const ServiceEndpointDetails&) const = default;
        std::string toString() const;
    };
    struct LookupResponse {
        std::vector<ServiceEndpointDetails> endpoints;
        bool operator==(const LookupResponse&) const = default;
        std::string toString() const;
    };

    virtual ~LookupService() = default;
    virtual base::runtime::Future<LookupResponse> discover(const LookupRequest& request,
                                                           const std::shared_ptr<const HttpRequestSigner>& signer) = 0;
};

// The lookup base URL of the local environment; this program registers none.
class LocalEnvironmentSupport {
public:
    virtual ~LocalEnvironmentSupport() = default;
    virtual std::string discoveryServiceUrl() const = 0;
};

}  // namespace ostrel::platform::data::client
