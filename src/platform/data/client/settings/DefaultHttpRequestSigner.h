#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/client/auth/OstrelTokenProvider.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/http/HttpRequestSigner.h"
#include "platform/data/client/settings/Settings.h"

namespace ostrel::platform::data::client {

// Signs a request with the provider's bearer token ("Authorization: Bearer <token>", appended last) and, when a
// billing tag is given, adds it as the query parameter "billingTag" first.
class DefaultHttpRequestSigner final : public HttpRequestSigner {
public:
    static constexpr const char* ImplementationName =
        "com.ostrel.platform.data.client.settings.DefaultHttpRequestSigner";

    DefaultHttpRequestSigner(std::shared_ptr<OstrelTokenProvider> tokenProvider, std::optional<BillingTag> billingTag,
                             ClientExecutionContext ctx);

    base::runtime::Future<HttpRequest> sign(const HttpRequest& request) const override;
    std::string toString() const override { return "DefaultHttpRequestSigner"; }

    const std::shared_ptr<OstrelTokenProvider>& tokenProvider() const { return tokenProvider_; }
    const std::optional<BillingTag>& billingTag() const { return billingTag_; }

    // HTML form encoding: letters, digits, ".", "-", "*", "_" stay, a space becomes "+", the rest "%XX".
    static std::string urlEncode(std::string_view text);
    // Appends the parameters to the URI ("?" when it has no query part, "&" otherwise); refuses an empty list.
    static HttpRequest appendQueryParams(const HttpRequest& request,
                                         const std::vector<std::pair<std::string, std::string>>& params);

private:
    HttpRequest addBillingTag(const HttpRequest& request) const;
    base::runtime::Future<HttpRequest> addCredentials(HttpRequest request) const;

    std::shared_ptr<OstrelTokenProvider> tokenProvider_;
    std::optional<BillingTag> billingTag_;
    ClientExecutionContext ctx_;
};

}  // namespace ostrel::platform::data::client
