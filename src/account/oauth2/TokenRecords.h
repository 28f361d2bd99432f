#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "account/client/HttpRequestAuthorizer.h"
#include "base/json/JsonRecords.h"

namespace ostrel::account {

// A message that carries a correlation id.
class QevHttpMessage {
public:
    virtual ~QevHttpMessage() = default;
    virtual std::optional<std::string> getCorrelationId() const = 0;
};

// An answer with a lifetime, kept fresh by a refreshing provider.
class ExpiringResponse {
public:
    virtual ~ExpiringResponse() = default;
    virtual std::optional<std::int64_t> getExpiresIn() const = 0;
    virtual std::optional<std::int64_t> getStartTimeMilliseconds() const = 0;
};

// A token request; made only through one of its kinds. It travels as a form.
class AccessTokenRequest : public QevHttpMessage {
public:
    const std::string& getGrantType() const { return grantType_; }
    std::optional<std::int64_t> getExpiresIn() const { return expiresIn_; }
    std::optional<std::string> getScope() const { return scope_; }
    std::optional<std::string> getCorrelationId() const override { return correlationId_; }
    void setExpiresIn(std::optional<std::int64_t> v) { expiresIn_ = v; }
    void setScope(std::optional<std::string> v) { scope_ = std::move(v); }
    AccessTokenRequest& setCorrelationId(std::optional<std::string> v) {
        correlationId_ = std::move(v);
        return *this;
    }

    virtual FormParams toFormParams() const;
    static void addFormParam(FormParams& form, const std::string& name, const std::optional<std::string>& value);

protected:
    explicit AccessTokenRequest(std::string grantType) : grantType_(std::move(grantType)) {}

private:
    std::string grantType_;
    std::optional<std::int64_t> expiresIn_;
    std::optional<std::string> scope_;
    std::optional<std::string> correlationId_;
};

class ClientCredentialsGrantRequest : public AccessTokenRequest {
public:
    ClientCredentialsGrantRequest() : AccessTokenRequest("client_credentials") {}
};

class IdentityTokenRequest : public AccessTokenRequest {
public:
    IdentityTokenRequest() : AccessTokenRequest("identity") {}
    FormParams toFormParams() const override;

    std::optional<std::string> runAsId, namespace_, runAsIdName, podName, podUid;
};

// The token endpoint's answer: the one record of it, for the sign-in client and the data client. The JSON fields are
// described for the record mapper; the start time and the correlation id are the receiver's, never read from JSON.
// The token fields are secrets.
class AccessTokenResponse : public QevHttpMessage, public ExpiringResponse {
public:
    // Empty, with the start time set to the system wall-clock time now (the receiver stamps its own).
    AccessTokenResponse();

    std::optional<std::string> getAccessToken() const { return accessToken; }
    std::optional<std::string> getTokenType() const { return tokenType; }
    std::optional<std::int64_t> getExpiresIn() const override { return expiresIn; }
    std::optional<std::string> getRefreshToken() const { return refreshToken; }
    std::optional<std::int64_t> getStartTimeMilliseconds() const override { return startTimeMilliseconds; }
    std::optional<std::string> getIdToken() const { return idToken; }
    std::optional<std::string> getCorrelationId() const override { return correlationId; }
    std::optional<std::string> getScope() const { return scope; }
    AccessTokenResponse& setCorrelationId(std::optional<std::string> v) {
        correlationId = std::move(v);
        return *this;
    }

    std::optional<std::string> accessToken;
    std::optional<std::string> tokenType;
    std::optional<std::int64_t> expiresIn;
    std::optional<std::string> refreshToken;
    std::optional<std::int64_t> startTimeMilliseconds;
    std::optional<std::string> idToken;
    std::optional<std::string> correlationId;
    std::optional<std::string> scope;

    static constexpr base::json::Rename jsonNames[] = {{"accessToken", "access_token"},
                                                       {"tokenType", "token_type"},
                                                       {"expiresIn", "expires_in"},
                                                       {"refreshToken", "refresh_token"},
                                                       {"idToken", "id_token"}};
};
BOOST_DESCRIBE_STRUCT(AccessTokenResponse, (), (accessToken, tokenType, expiresIn, refreshToken, idToken, scope))

// A token answer read from a token file. Its lifetime is "expires_in" when the file gives it, else derived from
// "exp" (expiry in seconds since 1970) at the time of reading, else 0 (read again soon).
class FileAccessTokenResponse : public AccessTokenResponse {
public:
    std::optional<std::int64_t> getExpiresIn() const override;

    std::optional<std::int64_t> exp;
};
BOOST_DESCRIBE_STRUCT(FileAccessTokenResponse, (AccessTokenResponse), (exp))

// The account service's current time: {"timestamp": N}, N in milliseconds (or seconds when it is small).
struct TimestampResponse {
    std::optional<std::int64_t> timestamp;

    // The time in milliseconds; std::invalid_argument when the answer has none.
    std::int64_t timestampMillis() const;
};
BOOST_DESCRIBE_STRUCT(TimestampResponse, (), (timestamp))

class ErrorResponse {
public:
    ErrorResponse() = default;
    ErrorResponse(std::optional<std::string> error, std::optional<std::string> errorDescription,
                  std::optional<std::string> errorId, std::optional<std::int32_t> httpStatus,
                  std::optional<std::int32_t> errorCode, std::optional<std::string> message);

    std::string toString() const;
    bool operator==(const ErrorResponse&) const = default;

    std::optional<std::string> error;
    std::optional<std::string> errorDescription;
    std::optional<std::int32_t> httpStatus;
    std::optional<std::string> errorId;
    std::optional<std::int32_t> errorCode;
    std::optional<std::string> message;
    std::optional<std::string> title;
    std::optional<std::int32_t> status;
    std::optional<std::string> code;
    std::optional<std::string> cause;
    std::optional<std::string> action;
    std::optional<std::string> correlationId;

    static constexpr base::json::Rename jsonNames[] = {{"errorDescription", "error_description"}};
};
BOOST_DESCRIBE_STRUCT(ErrorResponse, (),
                      (error, errorDescription, httpStatus, errorId, errorCode, message, title, status, code, cause,
                       action, correlationId))

class AccessTokenException : public std::runtime_error {
public:
    AccessTokenException(int statusCode, std::optional<ErrorResponse> errorResponse);
    int getStatusCode() const { return statusCode_; }
    const std::optional<ErrorResponse>& getErrorResponse() const { return errorResponse_; }

private:
    int statusCode_;
    std::optional<ErrorResponse> errorResponse_;
};

// The request failed to execute (no answer).
class RequestExecutionException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An answer arrived but could not be decoded.
class ResponseParsingException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace ostrel::account
