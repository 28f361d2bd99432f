#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/text/TypeName.h"

namespace ostrel::platform::cli {
struct Sample {};
template <class T>
struct Box {};
}  // namespace ostrel::platform::cli

namespace ostrel {
namespace {
struct Hidden {};
}  // namespace
}  // namespace ostrel

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using namespace base::text;

TEST(TypeName, DemanglesTypes) {
    EXPECT_EQ(demangle(typeid(ostrel::platform::cli::Sample)), "ostrel::platform::cli::Sample");
    EXPECT_EQ(demangle(typeid(int)), "int");
}

TEST(TypeName, PrintsTheDottedForm) {
    using ostrel::platform::cli::Box;
    using ostrel::platform::cli::Sample;
    EXPECT_EQ(printedTypeName<Sample>(), "ostrel.platform.cli.Sample");
    EXPECT_EQ(printedTypeName<Box<Sample>>(), "ostrel.platform.cli.Box<ostrel.platform.cli.Sample>");
    EXPECT_EQ(printedTypeName<ostrel::Hidden>(), "ostrel.Hidden");
    EXPECT_EQ(printedTypeName<Box<std::string>>().rfind("ostrel.platform.cli.Box<std.basic_string<char", 0), 0u)
        << printedTypeName<Box<std::string>>();
    EXPECT_EQ(printedTypeName<int>(), "int");
}

TEST(TypeName, DotsDemangledNames) {
    struct Case {
        std::string_view demangled, dotted;
    };
    const Case cases[] = {
        {"a::b::C", "a.b.C"},
        {"(anonymous namespace)::Local", "Local"},
        {"a::(anonymous namespace)::b::C", "a.b.C"},
        {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
         "std.basic_string<char, std.char_traits<char>, std.allocator<char> >"},
        {"std::__1::vector<int, std::__1::allocator<int> >", "std.vector<int, std.allocator<int> >"},
        {"std::map<a::K, b::V*>", "std.map<a.K, b.V*>"},
        {"a::f(int)::Local", "a.f(int).Local"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(dottedTypeName(c.demangled), c.dotted) << c.demangled;
}

TEST(TypeName, FailureTypesWithoutTheNestingWrapper) {
    try {
        try {
            throw std::out_of_range("inner");
        } catch (...) {
            std::throw_with_nested(Failure("outer"));
        }
    } catch (const std::exception& e) {
        EXPECT_NE(demangle(typeid(e)), demangle(typeid(Failure)));
        EXPECT_EQ(failureTypeName(e), demangle(typeid(Failure)));
        EXPECT_EQ(currentExceptionTypeName(), demangle(typeid(e)));
    }
    try {
        throw 42;
    } catch (...) {
        EXPECT_EQ(currentExceptionTypeName(), "int");
    }
    EXPECT_EQ(currentExceptionTypeName(), "unknown");
    EXPECT_EQ(failureTypeName(std::invalid_argument("x")), "std::invalid_argument");
}

}  // namespace
