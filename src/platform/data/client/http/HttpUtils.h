#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "base/runtime/Future.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/http/HttpMessages.h"
#include "platform/data/client/utils/RetriableErrorResponseException.h"

namespace ostrel::platform::data::client {

namespace HttpUtils {

inline constexpr int CustomInternalServerError = 0;
inline constexpr int CustomNginxInternalServerError = 499;

// 0, 408, 429, 499, 500, 502, 503 and 504.
const std::set<int>& RetriableHttpStatusCodes();
bool isRetriable(int status);

// The first position of a "Content-Range: bytes s-e/n" header; nothing when absent or malformed.
std::optional<std::int64_t> contentRangeStart(const Headers& headers);

using ::ostrel::platform::data::client::RetriableErrorResponseException;

}  // namespace HttpUtils

// Failures built from an unexpected response. The body text is read up to 64 KiB (the rest is drained); each future
// fails, and fails with the reading failure when the body cannot be read.
namespace HttpResponseOps {

// The body text of a response: at most 64 KiB kept, the rest drained.
std::string decodeTextPrefix(const HttpResponse& response);
std::exception_ptr dataClientFailure(const HttpResponse& response, const std::string& message, const std::string& body);

template <class T = base::runtime::Unit>
base::runtime::Future<T> asException(HttpResponse response, std::function<std::exception_ptr(const std::string&)> f,
                                     base::runtime::Executor& executor) {
    return base::runtime::async(executor, [response, f]() -> T {
        auto text = decodeTextPrefix(response);
        std::rethrow_exception(f(text));
    });
}

template <class T = base::runtime::Unit>
base::runtime::Future<T> asDataClientException(HttpResponse response, std::string message,
                                               base::runtime::Executor& executor) {
    return asException<T>(
        response, [response, message](const std::string& body) { return dataClientFailure(response, message, body); },
        executor);
}

template <class T = base::runtime::Unit>
base::runtime::Future<T> asNotFoundException(HttpResponse response, base::runtime::Executor& executor) {
    return asException<T>(
        response, [](const std::string& body) { return std::make_exception_ptr(NotFoundException(body)); }, executor);
}

template <class T = base::runtime::Unit>
base::runtime::Future<T> asNotFoundException(HttpResponse response, std::string message,
                                             base::runtime::Executor& executor) {
    return asException<T>(
        response, [message](const std::string&) { return std::make_exception_ptr(NotFoundException(message)); },
        executor);
}

}  // namespace HttpResponseOps

}  // namespace ostrel::platform::data::client
