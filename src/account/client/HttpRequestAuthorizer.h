#pragma once

#include <map>
#include <string>
#include <vector>

#include "account/util/Exceptions.h"
#include "base/http/HttpClient.h"
#include "base/text/EnumText.h"

namespace ostrel::account {

// Form parameters: each name with its values.
using FormParams = std::map<std::string, std::vector<std::string>>;

enum class HttpMethods { GET, POST };
BOOST_DESCRIBE_ENUM(HttpMethods, GET, POST)

// Adds the caller's credentials to a request about to be sent; the form travels as the request's body.
class HttpRequestAuthorizer {
public:
    virtual ~HttpRequestAuthorizer() = default;
    virtual void authorize(base::http::Request& request, const FormParams* formParams) const = 0;
};

// An authorizer that adds nothing: for requests that go out unsigned.
class NoAuthorizer final : public HttpRequestAuthorizer {
public:
    void authorize(base::http::Request&, const FormParams*) const override {}
};

}  // namespace ostrel::account
