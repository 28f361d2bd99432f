/*
 * Builds the context of an endpoint lookup from a request template and renders it as text.
 */
#include "platform/data/client/http/EndpointLocator.h"

namespace ostrel::platform::data::client {

// The template's endpoint must not be null. The context keeps a plain pointer to its API type,
// which must outlive it.
LocatorContext LocatorContext::fromRequestTemplate(const RequestTemplate& t,
                                                   std::shared_ptr<const HttpRequestSigner> signer) {
    return LocatorContext{&t.endpoint->apiType(), t.zri, std::move(signer)};
}

std::string LocatorContext::toString() const {
    return "LocatorContext(" + (apiType ? apiType->toString() : std::string("null")) + "," +
           (zri ? "Some(" + zri->toString() + ")" : std::string("None")) + "," +
           (requestSigner ? requestSigner->toString() : std::string("null")) + ")";
}

}  // namespace ostrel::platform::data::client
