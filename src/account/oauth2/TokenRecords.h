#pragma once

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "account/http/HttpProvider.h"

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

// A token request; made only through one of its kinds.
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

class AccessTokenResponse : public QevHttpMessage, public ExpiringResponse {
public:
    // Empty, with the start time set to the system wall-clock time now.
    AccessTokenResponse();

    static AccessTokenResponse fromJson(const boost::json::value& v);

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
    std::optional<std::int64_t> startTimeMilliseconds;  // not read from JSON
    std::optional<std::string> idToken;
    std::optional<std::string> correlationId;  // not read from JSON
    std::optional<std::string> scope;

protected:
    void fill(const boost::json::value& v);
};

// A token answer read from a token file. Its lifetime is "expires_in" when the file gives it, else derived from
// "exp" (expiry in seconds since 1970) at the time of reading, else 0 (read again soon).
class FileAccessTokenResponse : public AccessTokenResponse {
public:
    static FileAccessTokenResponse fromJson(const boost::json::value& v);
    std::optional<std::int64_t> getExpiresIn() const override;

    std::optional<std::int64_t> exp;
};

// The account service's current time: {"timestamp": N}, N in milliseconds (or seconds when it is small).
struct TimestampResponse {
    std::int64_t timestampMillis = 0;
    static TimestampResponse fromJson(const boost::json::value& v);
};

class ErrorResponse {
public:
    ErrorResponse() = default;
    ErrorResponse(std::optional<std::string> error, std::optional<std::string> errorDescription,
                  std::optional<std::string> errorId, std::optional<std::int32_t> httpStatus,
                  std::optional<std::int32_t> errorCode, std::optional<std::string> message);

    static ErrorResponse fromJson(const boost::json::value& v);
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
};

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
