#pragma once

#include <string>

#include "base/http/HttpClient.h"

namespace ostrel::platform::cli::apiclient {

// Changes a request after its operation has filled it in and before it is sent; runs again on every repetition.
class RequestInterceptor {
public:
    virtual ~RequestInterceptor() = default;
    virtual void apply(base::http::Request& request) const = 0;
};

// Drops empty header values and headers left without a value; an "X-" header holding both the values "{" and "}"
// (a placeholder split apart) is dropped too.
class EmptyContentTypeFilter final : public RequestInterceptor {
public:
    void apply(base::http::Request& request) const override;
};

// "Authorization: Bearer <token>", replacing any earlier value.
class AuthorizationTokenInterceptor final : public RequestInterceptor {
public:
    explicit AuthorizationTokenInterceptor(std::string token) : token_(std::move(token)) {}
    void apply(base::http::Request& request) const override;

private:
    std::string token_;
};

// "User-Agent: <userAgent>", replacing any earlier value.
class UserAgentInterceptor final : public RequestInterceptor {
public:
    explicit UserAgentInterceptor(std::string userAgent) : userAgent_(std::move(userAgent)) {}
    void apply(base::http::Request& request) const override;
    const std::string& userAgent() const { return userAgent_; }

private:
    std::string userAgent_;
};

// What reaches the client after the HTTP client's own following of redirects (same origin with every header, another
// origin without credentials headers, never from https to http): a redirect answer without "Location" fails with
// "No Location header found during redirect handling for the following request: \r\n <METHOD> <URL>"; any other
// answer, an unfollowed redirect included, is handed on unchanged.
class RedirectInterceptor {
public:
    static const base::http::Response& intercept(const base::http::Request& request,
                                                 const base::http::Response& response);
    static bool isRedirect(int status);
};

}  // namespace ostrel::platform::cli::apiclient
