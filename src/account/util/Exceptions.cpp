/*
 * Turns failures into text for logs and messages; the pointer form rethrows its exception to reach
 * the type and then uses the reference form.
 */
#include "account/util/Exceptions.h"

#include "base/text/TypeName.h"

namespace ostrel::account {

std::string failureKind(const std::exception& e) {
    return base::text::failureTypeName(e);
}

std::string textOf(const std::exception& e) {
    std::string message = e.what();
    std::string kind = failureKind(e);
    // Standard exceptions without a message of their own report their type name as what().
    if (message.empty() || message == kind || message.rfind("std::", 0) == 0) return kind;
    // A kind "IOException" with the message "no file" gives "IOException: no file".
    return kind + ": " + message;
}

std::string textOf(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& failure) {
        return textOf(failure);
    } catch (...) {
        // Reached when the thrown object does not derive from std::exception, so it has no message
        // to read.
        return "unknown failure";
    }
}

std::string messageOrNull(const std::exception& e) {
    std::string message = e.what();
    return message.empty() ? "null" : message;
}

}  // namespace ostrel::account
