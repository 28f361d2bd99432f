#pragma once

#include "base/runtime/Future.h"
#include "platform/data/client/http/HttpMessages.h"

namespace ostrel::platform::data::client {

// Adds the caller's credentials (and billing tag) to a request just before it is sent. A failed token fails the
// returned future. Signers are compared by identity.
class HttpRequestSigner {
public:
    virtual ~HttpRequestSigner() = default;
    virtual base::runtime::Future<HttpRequest> sign(const HttpRequest& request) const = 0;
    virtual std::string toString() const { return "HttpRequestSigner"; }
};

}  // namespace ostrel::platform::data::client
