#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

// Type names as the C++ runtime gives them, demangled, and in the dotted form that users see.
namespace base::text {

// The readable C++ name of a type ("ostrel::platform::cli::Foo"); the raw name where it cannot be demangled.
std::string demangle(const std::type_info& type);

// The demangled type of the exception being handled (call it inside a catch block, catch (...) included), as it was
// thrown (a std::throw_with_nested wrapper stays); "unknown" outside a handler.
std::string currentExceptionTypeName();

// The demangled type of a failure without the wrapper that std::throw_with_nested adds around it.
std::string failureTypeName(const std::exception& failure);

// The dotted form of a demangled name: "::" becomes "." throughout, template arguments included; anonymous
// namespaces and the standard library's inline namespaces ("__cxx11", "__1") are left out:
// "ostrel::platform::cli::Foo<std::__cxx11::basic_string<char>>" -> "ostrel.platform.cli.Foo<std.basic_string<char>>".
std::string dottedTypeName(std::string_view demangled);

// The dotted name of a type: dottedTypeName(demangle(type)).
std::string printedTypeName(const std::type_info& type);

// The dotted name of T, worked out once.
template <class T>
const std::string& printedTypeName() {
    static const std::string name = printedTypeName(typeid(T));
    return name;
}

}  // namespace base::text
