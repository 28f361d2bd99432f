#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "account/http/HttpProvider.h"
#include "account/oauth2/TokenRecords.h"
#include "account/oauth2/retry/RetryPolicy.h"
#include "account/util/Serializer.h"

namespace ostrel::account {

// The response type of an exchange whose 204 answer carries nothing.
struct NoContent {
    static NoContent fromJson(const boost::json::value&) { return {}; }
};

// Sends one request and decodes its JSON answer, or turns a failed answer into the caller's failure.
class Client {
public:
    static constexpr const char* JSON_CONTENT_TYPE = "application/json";
    // Builds and throws the failure of a failed answer.
    using FailureFactory = std::function<void(int statusCode, std::optional<ErrorResponse> errorResponse)>;

    Client(std::shared_ptr<HttpProvider> httpProvider, std::shared_ptr<const Serializer> serializer,
           std::shared_ptr<const HttpRequestAuthorizer> clientAuthorizer,
           std::shared_ptr<const RetryPolicy> retryPolicy);

    // The decoded answer; absent only for a 204 answer with NoContent as type.
    template <class T>
    std::optional<T> sendMessage(HttpRequest& request, const FailureFactory& failureFactory) const;

    static std::optional<std::string> getCorrelationId(const HttpResponse& response);
    static bool isResponseTypeJson(const HttpResponse& response);
    static ErrorResponse instantiateErrorResponseClass(const std::optional<std::string>& body, int statusCode);
    // The first 1024 characters of the body.
    static std::string convertStreamToString(const std::optional<std::string>& body);

    const std::shared_ptr<const HttpRequestAuthorizer>& getClientAuthorizer() const { return clientAuthorizer_; }

private:
    std::unique_ptr<HttpResponse> executeRequest(HttpRequest& request) const;
    [[noreturn]] void failAnswer(HttpResponse& response, const std::optional<std::string>& body,
                                 const FailureFactory& failureFactory) const;
    [[noreturn]] static void throwParsing(const std::exception& cause);

    std::shared_ptr<HttpProvider> httpProvider_;
    std::shared_ptr<const Serializer> serializer_;
    std::shared_ptr<const HttpRequestAuthorizer> clientAuthorizer_;
    RetryExecutor retryExecutor_;
};

template <class T>
std::optional<T> Client::sendMessage(HttpRequest& request, const FailureFactory& failureFactory) const {
    std::unique_ptr<HttpResponse> response = executeRequest(request);
    int status = response->getStatusCode();
    auto correlationId = getCorrelationId(*response);
    if (status == 200 || status == 201 || status == 204) {
        if constexpr (std::is_same_v<T, NoContent>) {
            if (status == 204) return std::nullopt;
        }
        std::optional<std::string> body = response->getResponseBody();
        try {
            T record = jsonToPojo<T>(*serializer_, body ? *body : std::string());
            if constexpr (std::is_base_of_v<QevHttpMessage, T>) {
                if (correlationId) record.setCorrelationId(correlationId);
            }
            return record;
        } catch (const std::exception& e) {
            throwParsing(e);
        }
    }
    failAnswer(*response, response->getResponseBody(), failureFactory);
}

}  // namespace ostrel::account
