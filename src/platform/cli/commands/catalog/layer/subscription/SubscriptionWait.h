#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "base/runtime/Future.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

// The value of a pending result of the admin interface; its failure becomes a runtime error with `failureText`
// and the failure as cause.
template <class T>
T awaitSubscriptionResult(const base::runtime::Future<T>& pending, const std::string& failureText) {
    try {
        return pending.get();
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error(failureText));
    }
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
