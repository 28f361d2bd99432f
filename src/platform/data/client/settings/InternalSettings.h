#pragma once

#include <memory>
#include <optional>

#include "platform/data/client/auth/OstrelTokenProvider.h"
#include "platform/data/client/http/EndpointLocator.h"
#include "platform/data/client/http/HttpRequestSigner.h"
#include "platform/data/client/http/ProxySettings.h"
#include "platform/data/client/settings/Settings.h"

namespace ostrel::platform::data::client {

// The runtime components resolved for one Settings value. Equal when the first three are the same objects and
// the proxy settings and timeouts are equal.
struct InternalSettings {
    std::shared_ptr<OstrelTokenProvider> tokenProvider;
    std::shared_ptr<HttpRequestSigner> requestSigner;
    std::shared_ptr<EndpointLocator> endpointLocator;
    std::optional<ProxySettings> proxySettings;
    Timeouts timeouts;

    bool operator==(const InternalSettings& o) const {
        return tokenProvider == o.tokenProvider && requestSigner == o.requestSigner &&
               endpointLocator == o.endpointLocator && proxySettings == o.proxySettings && timeouts == o.timeouts;
    }
};

}  // namespace ostrel::platform::data::client
