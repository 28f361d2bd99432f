#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/runtime/Future.h"
#include "platform/data/client/http/Endpoint.h"
#include "platform/data/client/http/HttpRequestSigner.h"
#include "platform/data/client/model/ApiType.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client {

// What a request needs located: its API, its resource and the signer of the lookup.
struct LocatorContext {
    const ApiType* apiType = nullptr;
    std::optional<zri::ZRI> zri;
    std::shared_ptr<const HttpRequestSigner> requestSigner;

    static LocatorContext fromRequestTemplate(const RequestTemplate& requestTemplate,
                                              std::shared_ptr<const HttpRequestSigner> signer);
    std::string toString() const;
};

struct LocatorResponse {
    std::string baseUrl;
    std::map<std::string, std::string> parameters;
    bool operator==(const LocatorResponse&) const = default;
};

// Finds the base URL of an API for the request pipeline; the lookup layer implements it.
class EndpointLocator {
public:
    virtual ~EndpointLocator() = default;
    virtual base::runtime::Future<LocatorResponse> locateEndpoint(const LocatorContext& context) = 0;
};

}  // namespace ostrel::platform::data::client
