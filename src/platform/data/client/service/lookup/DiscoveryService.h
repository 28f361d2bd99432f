#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/config/Config.h"
#include "base/log/Log.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/http/Endpoint.h"
#include "platform/data/client/http/ProxySettings.h"
#include "platform/data/client/http/RequestExecutor.h"
#include "platform/data/client/model/RetryPolicyType.h"
#include "platform/data/client/service/lookup/LookupService.h"
#include "platform/data/client/utils/Retrier.h"

namespace ostrel::platform::data::client {

// Fetches the lists of APIs from the platform's lookup service: "/lookup/v1/platform/apis" and
// "/lookup/v1/resources/<resource name>/apis" (the name percent-encoded as one path segment, ":" kept), signed,
// with a request id per attempt, retried within the retry policy's deadline.
class DiscoveryService final : public LookupService {
public:
    // The lookup API's path below the service's base URL.
    static constexpr const char* LookupApiPath = "/lookup/v1";

    // Defaults of the production and staging lookup hosts; the keys "discovery-service-prod-url" and
    // "discovery-service-sit-url" of the section replace them.
    static constexpr const char* ProdUrl = "https://lookup.data.platform.ostrel.com";
    static constexpr const char* SitUrl = "https://lookup.data.platform.sit.ostrel.com";

    // `config`: the "endpoint-locator" section.
    DiscoveryService(const base::config::Config& config, std::optional<std::string> configDiscoveryEnv,
                     std::shared_ptr<RequestExecutor> requestExecutor, std::optional<ProxySettings> proxySettings,
                     const RetryPolicyType& retryPolicyType, ClientExecutionContext clientExecutionContext,
                     std::shared_ptr<const TemplateIdGenerator> templateIdGenerator, base::log::Logger log = nullptr);

    base::runtime::Future<LookupResponse> discover(const LookupRequest& request,
                                                   const std::shared_ptr<const HttpRequestSigner>& signer) override;

    // The lookup base URL for a partition; std::invalid_argument for an environment it cannot serve.
    std::string serviceUrlFromPartition(const std::optional<std::string>& zriEnv) const;
    // The base URL of a configured lookup URL: trailing "/" and a trailing LookupApiPath left out, so that the API
    // lookup URL that credentials name ("https://host/lookup/v1") serves as well as the service's base URL.
    static std::string serviceBaseUrl(std::string url);
    // A JSON array of {"api", "version", "baseURL", "parameters"}; std::invalid_argument when it is not one.
    static LookupResponse parseResponse(const std::string& body);

    // Registers the local environment's plug-in (this program has none).
    static void setLocalSupport(std::shared_ptr<const LocalEnvironmentSupport> support);

private:
    std::optional<std::string> configDiscoveryEnv_;
    std::shared_ptr<RequestExecutor> requestExecutor_;
    std::optional<ProxySettings> proxySettings_;
    const RetryPolicyType& retryPolicyType_;
    ClientExecutionContext clientExecutionContext_;
    std::shared_ptr<const TemplateIdGenerator> templateIdGenerator_;
    base::log::Logger log_;
    RetryContext retryContext_{"DiscoveryService", true};
    std::string defaultEnv_ = "ostrel";
    std::optional<std::string> customUrl_;
    bool enableExperimentalApis_ = false;
    std::string prodUrl_ = ProdUrl;
    std::string sitUrl_ = SitUrl;
};

}  // namespace ostrel::platform::data::client
