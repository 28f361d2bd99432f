#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "account/util/Exceptions.h"

namespace ostrel::account {

using FormParams = std::map<std::string, std::vector<std::string>>;
using HeaderMap = std::map<std::string, std::vector<std::string>>;

// An HTTP provider failed to complete an exchange.
class HttpException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HttpConstants {
    static constexpr const char* ENCODING_CHARSET = "UTF-8";
    enum class HttpMethods { GET, POST };
    static const char* getMethod(HttpMethods m) { return m == HttpMethods::GET ? "GET" : "POST"; }
};
using HttpMethods = HttpConstants::HttpMethods;

// The sign-in client's HTTP abstraction: builds signed requests and executes them.
class HttpProvider {
public:
    class HttpRequest {
    public:
        virtual ~HttpRequest() = default;
        virtual void addAuthorizationHeader(const std::string& value) = 0;
        virtual void addHeader(const std::string&, const std::string&) {
            throw UnsupportedOperationException("addHeader not supported");
        }
    };

    class HttpResponse {
    public:
        virtual ~HttpResponse() = default;
        virtual HeaderMap getHeaders() const { throw UnsupportedOperationException(""); }
        // The body; absent when the answer has none.
        virtual std::optional<std::string> getResponseBody() = 0;
        virtual int getStatusCode() const = 0;
    };

    class HttpRequestAuthorizer {
    public:
        virtual ~HttpRequestAuthorizer() = default;
        virtual void authorize(HttpRequest& request, const std::string& method, const std::string& url,
                               const FormParams* formParams) const = 0;
    };

    virtual ~HttpProvider() = default;
    virtual void close() = 0;
    virtual std::unique_ptr<HttpResponse> execute(HttpRequest& request) = 0;
    virtual std::unique_ptr<HttpRequest> getRequest(const HttpRequestAuthorizer* authorizer, const std::string& method,
                                                    const std::string& url,
                                                    const std::optional<std::string>& requestBodyJson) = 0;
    virtual std::unique_ptr<HttpRequest> getRequest(const HttpRequestAuthorizer* authorizer, const std::string& method,
                                                    const std::string& url, const FormParams& formParams) = 0;
};

using HttpRequest = HttpProvider::HttpRequest;
using HttpResponse = HttpProvider::HttpResponse;
using HttpRequestAuthorizer = HttpProvider::HttpRequestAuthorizer;

// An authorizer that adds nothing: for requests that go out unsigned.
class NoAuthorizer : public HttpRequestAuthorizer {
public:
    void authorize(HttpRequest&, const std::string&, const std::string&, const FormParams*) const override {}
};

}  // namespace ostrel::account
