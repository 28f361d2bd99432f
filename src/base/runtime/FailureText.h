#pragma once

#include <exception>
#include <string>

namespace base::runtime {

// The message of a captured failure; "unknown failure" for one that is no std::exception.
inline std::string failureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

}  // namespace base::runtime
