#include "platform/data/client/settings/DefaultHttpRequestSigner.h"

#include <stdexcept>

#include "base/text/PercentEncoding.h"

namespace ostrel::platform::data::client {

DefaultHttpRequestSigner::DefaultHttpRequestSigner(std::shared_ptr<OstrelTokenProvider> tokenProvider,
                                                   std::optional<BillingTag> billingTag, ClientExecutionContext ctx)
    : tokenProvider_(std::move(tokenProvider)), billingTag_(std::move(billingTag)), ctx_(ctx) {}

std::string DefaultHttpRequestSigner::urlEncode(std::string_view text) {
    return base::text::formEncode(text);
}

HttpRequest DefaultHttpRequestSigner::appendQueryParams(
    const HttpRequest& request, const std::vector<std::pair<std::string, std::string>>& params) {
    if (params.empty()) throw std::invalid_argument("requirement failed: no query parameters to append");
    std::string joined;
    for (const auto& [k, v] : params) {
        if (!joined.empty()) joined += '&';
        joined += urlEncode(k) + "=" + urlEncode(v);
    }
    auto out = request;
    auto hash = out.uri.find('#');
    auto fragment = hash == std::string::npos ? std::string() : out.uri.substr(hash);
    auto base = out.uri.substr(0, hash);
    out.uri = base + (base.find('?') == std::string::npos ? "?" : "&") + joined + fragment;
    return out;
}

HttpRequest DefaultHttpRequestSigner::addBillingTag(const HttpRequest& request) const {
    if (!billingTag_) return request;  // the one copy that signing makes
    return appendQueryParams(request, {{"billingTag", billingTag_->toString()}});
}

base::runtime::Future<HttpRequest> DefaultHttpRequestSigner::addCredentials(HttpRequest request) const {
    auto token = tokenProvider_->retrieveToken();
    // A token at hand signs here; one still on its way signs on the default executor, not on the thread that
    // fetched it.
    if (token.isReady()) {
        if (auto e = token.error()) return base::runtime::Future<HttpRequest>::failed(e);
        request.headers.add("Authorization", "Bearer " + token.get().token);
        return base::runtime::Future<HttpRequest>::ready(std::move(request));
    }
    auto withToken = [request = std::move(request)](const OstrelToken& t) {
        auto signed_ = request;
        signed_.headers.add("Authorization", "Bearer " + t.token);
        return signed_;
    };
    return token.map(withToken, ctx_.executionContext());
}

base::runtime::Future<HttpRequest> DefaultHttpRequestSigner::sign(const HttpRequest& request) const {
    try {
        return addCredentials(addBillingTag(request));
    } catch (...) {
        return base::runtime::Future<HttpRequest>::failed(std::current_exception());
    }
}

}  // namespace ostrel::platform::data::client
