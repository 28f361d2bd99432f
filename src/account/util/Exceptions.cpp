#include "account/util/Exceptions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace ostrel::account {

std::string typeNameOf(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

std::string failureKind(const std::exception& e) {
    std::string kind = typeNameOf(typeid(e));
    const std::string wrapper = "std::_Nested_exception<";
    if (kind.rfind(wrapper, 0) == 0 && kind.back() == '>')
        kind = kind.substr(wrapper.size(), kind.size() - wrapper.size() - 1);
    return kind;
}

std::string textOf(const std::exception& e) {
    std::string message = e.what();
    std::string kind = failureKind(e);
    // Standard exceptions without a message of their own report their type name as what().
    if (message.empty() || message == kind || message.rfind("std::", 0) == 0) return kind;
    return kind + ": " + message;
}

std::string textOf(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& failure) {
        return textOf(failure);
    } catch (...) {
        return "unknown failure";
    }
}

std::string messageOrNull(const std::exception& e) {
    std::string message = e.what();
    return message.empty() ? "null" : message;
}

}  // namespace ostrel::account
