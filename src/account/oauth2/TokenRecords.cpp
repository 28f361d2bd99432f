#include "account/oauth2/TokenRecords.h"

#include <algorithm>
#include <chrono>

namespace ostrel::account {

void AccessTokenRequest::addFormParam(FormParams& form, const std::string& name,
                                      const std::optional<std::string>& value) {
    if (!name.empty() && value) form[name] = {*value};
}

FormParams AccessTokenRequest::toFormParams() const {
    FormParams form;
    addFormParam(form, "grant_type", grantType_);
    addFormParam(form, "expires_in",
                 expiresIn_ ? std::optional<std::string>(std::to_string(*expiresIn_)) : std::nullopt);
    addFormParam(form, "scope", scope_);
    return form;
}

FormParams IdentityTokenRequest::toFormParams() const {
    FormParams form = AccessTokenRequest::toFormParams();
    addFormParam(form, "runAsId", runAsId);
    addFormParam(form, "namespace", namespace_);
    addFormParam(form, "runAsIdName", runAsIdName);
    addFormParam(form, "podName", podName);
    addFormParam(form, "podUid", podUid);
    return form;
}

AccessTokenResponse::AccessTokenResponse()
    : startTimeMilliseconds(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count()) {}

std::optional<std::int64_t> FileAccessTokenResponse::getExpiresIn() const {
    if (expiresIn) return expiresIn;
    if (exp && startTimeMilliseconds) return std::max<std::int64_t>(*exp - *startTimeMilliseconds / 1000, 0);
    return 0;
}

std::int64_t TimestampResponse::timestampMillis() const {
    if (!timestamp) throw std::invalid_argument("no \"timestamp\" in the time answer");
    // Seconds until the year 5138; milliseconds from then on.
    return *timestamp < 100000000000LL ? *timestamp * 1000 : *timestamp;
}

ErrorResponse::ErrorResponse(std::optional<std::string> error_, std::optional<std::string> errorDescription_,
                             std::optional<std::string> errorId_, std::optional<std::int32_t> httpStatus_,
                             std::optional<std::int32_t> errorCode_, std::optional<std::string> message_)
    : error(std::move(error_)),
      errorDescription(std::move(errorDescription_)),
      httpStatus(httpStatus_),
      errorId(std::move(errorId_)),
      errorCode(errorCode_),
      message(std::move(message_)) {}

namespace {
std::string show(const std::optional<std::string>& v) {
    return v ? *v : "null";
}
std::string show(const std::optional<std::int32_t>& v) {
    return v ? std::to_string(*v) : "null";
}
}  // namespace

std::string ErrorResponse::toString() const {
    return "ErrorResponse [error=" + show(error) + ", errorDescription=" + show(errorDescription) +
           ", httpStatus=" + show(httpStatus) + ", errorId=" + show(errorId) + ", errorCode=" + show(errorCode) +
           ", message=" + show(message) + ", title=" + show(title) + ", status=" + show(status) +
           ", code=" + show(code) + ", cause=" + show(cause) + ", action=" + show(action) +
           ", correlationId=" + show(correlationId) + "]";
}

AccessTokenException::AccessTokenException(int statusCode, std::optional<ErrorResponse> errorResponse)
    : std::runtime_error("HTTP status code " + std::to_string(statusCode) + ", body " +
                         (errorResponse ? errorResponse->toString() : std::string("null"))),
      statusCode_(statusCode),
      errorResponse_(std::move(errorResponse)) {}

}  // namespace ostrel::account
