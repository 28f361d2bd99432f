#include "platform/data/client/DataClientException.h"

#include <memory>
#include <typeinfo>
#include <vector>

#include "base/text/TypeName.h"

namespace ostrel::platform::data::client {

DataClientException::DataClientException(std::optional<std::string> message, std::exception_ptr cause)
    : std::runtime_error(message.value_or("")), message_(std::move(message)), cause_(std::move(cause)) {}

DataClientException::~DataClientException() = default;

namespace {
// The qualified name of a failure's dynamic type, as chains of causes show it.
std::string qualifiedKind(const std::exception& failure) {
    return "com." + base::text::printedTypeName(typeid(failure));
}
}  // namespace

std::string DataClientException::kindName() const {
    return qualifiedKind(*this);
}

std::exception_ptr DataClientException::from(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const DataClientException&) {
        return failure;
    } catch (const std::exception& e) {
        return std::make_exception_ptr(DataClientException(std::string(e.what()), failure));
    } catch (...) {
        return std::make_exception_ptr(DataClientException(std::nullopt, failure));
    }
}

std::pair<std::optional<std::string>, std::exception_ptr> DataClientException::unapply(const DataClientException& e) {
    return {e.message(), e.cause()};
}

std::exception_ptr causeOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const DataClientException& e) {
        return e.cause();
    } catch (const std::nested_exception& n) {
        return n.nested_ptr();
    } catch (...) {
        return nullptr;
    }
}

namespace {
struct Described {
    std::optional<std::string> message;
    std::string kind;
};

Described describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const DataClientException& e) {
        return {e.message(), e.kindName()};
    } catch (const HttpStatusException& e) {
        return {e.message(), qualifiedKind(e)};
    } catch (const std::exception& e) {
        return {std::string(e.what()), base::text::demangle(typeid(e))};
    } catch (...) {
        return {std::nullopt, "unknown"};
    }
}
}  // namespace

std::string ExceptionUtils::getErrorDetails(const std::exception_ptr& failure) {
    std::string out;
    auto current = failure;
    for (int depth = 0; current; ++depth) {
        auto d = describe(current);
        if (depth == 0) {
            out += d.message.value_or("null");
        } else {
            out += "\n\t" + d.kind + ": " + d.message.value_or("null");
        }
        auto cause = causeOf(current);
        if (!cause || depth >= 4 || cause == current) break;
        current = cause;
    }
    return out;
}

std::string ExceptionUtils::getMessage(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const DataClientException& e) {
        return e.message().value_or("null");
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

void ExceptionUtils::requiredFieldError(const std::string& field) {
    throw std::invalid_argument(field + " is a required property.");
}

}  // namespace ostrel::platform::data::client
