#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "account/client/HttpRequestAuthorizer.h"
#include "account/oauth2/TokenRecords.h"
#include "account/oauth2/retry/RetryPolicy.h"
#include "base/http/Connection.h"
#include "base/json/JsonRecords.h"
#include "base/runtime/Clock.h"

namespace ostrel::account {

// The exchange mechanics of the sign-in client: builds a signed request, sends it over the connection (retried as
// the policy says, pauses waited on the clock) and reads the JSON answer into a record through the record mapper,
// or turns a failed answer into the caller's failure.
class Client {
public:
    static constexpr const char* JSON_CONTENT_TYPE = "application/json";
    // Builds and throws the failure of a failed answer.
    using FailureFactory = std::function<void(int statusCode, std::optional<ErrorResponse> errorResponse)>;

    Client(std::shared_ptr<base::http::Connection> connection, std::shared_ptr<const RetryPolicy> retryPolicy,
           std::shared_ptr<base::runtime::Clock> clock);

    // The settings of the sign-in client's HTTP connections: 5 s to connect and 5 s without data at most, redirects
    // followed (up to 50), compressed answers accepted.
    static base::http::ClientSettings defaultClientSettings();

    // A request of `method` (upper case) to `url`, signed by `authorizer`, with the form as its body when one is
    // given and not empty (POST, PUT and PATCH only). InvalidArgumentException for a method, URL or form it refuses.
    static base::http::Request newRequest(const HttpRequestAuthorizer& authorizer, const std::string& method,
                                          const std::string& url, const FormParams* form = nullptr);

    // The decoded answer of a 200, 201 or 204.
    template <class T>
    T sendMessage(const base::http::Request& request, const FailureFactory& failureFactory) const;

    static std::optional<std::string> getCorrelationId(const base::http::Response& response);
    static bool isResponseTypeJson(const base::http::Response& response);
    static ErrorResponse instantiateErrorResponseClass(const std::optional<std::string>& body, int statusCode);
    // The first 1024 characters of the body.
    static std::string convertStreamToString(const std::optional<std::string>& body);

private:
    base::http::Response executeRequest(const base::http::Request& request) const;
    [[noreturn]] void failAnswer(const base::http::Response& response, const FailureFactory& failureFactory) const;
    [[noreturn]] static void throwParsing(const std::exception& cause);

    std::shared_ptr<base::http::Connection> connection_;
    RetryExecutor retryExecutor_;
};

template <class T>
T Client::sendMessage(const base::http::Request& request, const FailureFactory& failureFactory) const {
    base::http::Response response = executeRequest(request);
    const int status = response.status;
    if (status != 200 && status != 201 && status != 204) failAnswer(response, failureFactory);
    try {
        T record = base::json::readRecord<T>(response.body);
        if constexpr (std::is_base_of_v<QevHttpMessage, T>) {
            if (auto correlationId = getCorrelationId(response)) record.setCorrelationId(correlationId);
        }
        return record;
    } catch (const std::exception& e) {
        throwParsing(e);
    }
}

}  // namespace ostrel::account
