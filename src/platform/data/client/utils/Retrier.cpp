/*
 * Sorts failures held as exception pointers, for the retry conditions and for the log texts of the
 * retry loop. The functions rethrow the pointer and let the catch clauses choose by type. A null
 * pointer stands for a success and must be dealt with before the rethrow, which is undefined for
 * null.
 */
#include "platform/data/client/utils/Retrier.h"

#include <new>
#include <typeinfo>

#include "base/http/HttpClient.h"
#include "base/text/TypeName.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/utils/RetriableErrorResponseException.h"

namespace ostrel::platform::data::client {

// The error must not be null; failureText tests for that before it calls here.
std::string failureKind(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const DataClientException& e) {
        return e.kindName();
    } catch (...) {
        return base::text::currentExceptionTypeName();
    }
}

std::string failureText(const std::exception_ptr& error) {
    if (!error) return "null";
    return failureKind(error) + ": " + ExceptionUtils::getMessage(error);
}

// Gives true or nothing, not false, so a condition joined by orElse still gets its say. The
// specific handlers must stay above std::runtime_error, since RetriableErrorResponseException and
// BufferOverflowException derive from it and would otherwise end in the general branch.
std::optional<bool> Retrier::failedWithRetriableHttpFailure(const std::exception_ptr& error) {
    if (!error) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const RetriableErrorResponseException&) {
        return true;
    } catch (const base::http::ConnectError&) {
        return true;  // the connection could not be established
    } catch (const base::http::TimeoutError&) {
        return true;  // the connection stayed idle too long
    } catch (const base::http::ProtocolError&) {
        return true;  // the answer or its body broke off
    } catch (const BufferOverflowException&) {
        return true;
    } catch (const std::logic_error& e) {
        if (std::string(e.what()).find("Substream Source cannot be materialized more than once") != std::string::npos) {
            return true;
        }
        return std::nullopt;
    } catch (const std::runtime_error&) {
        // Recognised by a part of the type name, and only for types derived from
        // std::runtime_error.
        if (base::text::currentExceptionTypeName().find("UnexpectedConnectionClosureException") != std::string::npos) {
            return true;
        }
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

bool Retrier::failedWithNonFatalFailure(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        // Only std::bad_alloc and types derived from it count as fatal; objects that are not a
        // std::exception are non-fatal too.
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (...) {
        return true;
    }
}

std::string Retrier::slowDownText() {
    return "Please slow down. Exceeded configured max-open-requests value in client http pool. This means that the "
           "request queue of this pool has completely filled up because the pool currently does not process requests "
           "fast enough to handle the incoming request load...";
}

bool Retrier::isExactlyBufferOverflow(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const BufferOverflowException&) {
        // The handler also catches derived classes, so the names are compared to let only the
        // exact type through.
        return base::text::currentExceptionTypeName() == base::text::demangle(typeid(BufferOverflowException));
    } catch (...) {
        return false;
    }
}

}  // namespace ostrel::platform::data::client
