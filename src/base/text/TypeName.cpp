/*
 * Turns the runtime's type information into readable text. Both exception functions go through
 * demangle, one for whatever is being handled and one for a std::exception in hand, and their
 * results keep C++ notation. printedTypeName hands the demangled name on to dottedTypeName, which
 * rewrites it in one pass from left to right.
 */
#include "base/text/TypeName.h"

#include <cxxabi.h>

#include <array>
#include <boost/core/demangle.hpp>

namespace base::text {

namespace {

constexpr std::string_view ANONYMOUS = "(anonymous namespace)";

// Characters that end one name and start the next within a demangled name.
bool endsName(char c) {
    return c == '<' || c == '>' || c == ',' || c == ' ' || c == '(' || c == ')' || c == '*' || c == '&' || c == '[' ||
           c == ']';
}

}  // namespace

std::string demangle(const std::type_info& type) {
    return boost::core::demangle(type.name());
}

std::string currentExceptionTypeName() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type != nullptr ? demangle(*type) : "unknown";
}

std::string failureTypeName(const std::exception& failure) {
    // typeid on a reference to a polymorphic class gives the dynamic type, so this names the class
    // actually thrown rather than std::exception.
    std::string name = demangle(typeid(failure));
    // The wrapper of each standard library: libstdc++ and libc++.
    static constexpr std::array<std::string_view, 2> wrappers = {"std::_Nested_exception<", "std::__1::__nested<"};
    for (const auto wrapper : wrappers) {
        if (name.size() > wrapper.size() && name.starts_with(wrapper) && name.back() == '>') {
            name = name.substr(wrapper.size(), name.size() - wrapper.size() - 1);
            break;
        }
    }
    return name;
}

std::string dottedTypeName(std::string_view demangled) {
    std::string out;
    out.reserve(demangled.size());
    std::size_t nameStart = 0;  // where the name being copied starts in `out`
    std::size_t i = 0;
    while (i < demangled.size()) {
        const std::string_view rest = demangled.substr(i);
        // Copied whole, because its blank and parentheses would otherwise count as name ends and
        // hide the qualifier from the check below.
        if (rest.starts_with(ANONYMOUS)) {
            out += ANONYMOUS;
            i += ANONYMOUS.size();
        } else if (rest.starts_with("::")) {
            // The text since nameStart is the qualifier that this "::" closes. In
            // "std::__cxx11::basic_string", "std" gets a dot and nameStart becomes 4; "__cxx11" is
            // then cut back to length 4, giving "std.basic_string".
            const std::string_view qualifier = std::string_view(out).substr(nameStart);
            if (qualifier == ANONYMOUS || qualifier.starts_with("__")) {
                out.resize(nameStart);
            } else {
                out += '.';
            }
            nameStart = out.size();
            i += 2;
        } else {
            out += demangled[i];
            if (endsName(demangled[i])) nameStart = out.size();
            ++i;
        }
    }
    return out;
}

std::string printedTypeName(const std::type_info& type) {
    return dottedTypeName(demangle(type));
}

}  // namespace base::text
