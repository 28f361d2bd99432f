#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace ostrel::platform::cli {

// A failure type that names itself; the name is printed when the failure carries no message.
class NamedFailure {
public:
    virtual ~NamedFailure() = default;
    virtual const char* typeName() const noexcept = 0;
};

// The name of a failure type, given as a template argument.
template <std::size_t N>
struct FailureName {
    char text[N]{};
    constexpr FailureName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// A runtime failure of a kind of its own: each name is a type of its own, which only tells the kinds apart.
//
//     using EncodeException = Failure<"apiclient::EncodeException">;
template <FailureName Name>
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A runtime failure that names itself: each name is a type of its own.
//
//     using ConfigFileException = NamedError<"com.ostrel.platform.cli.exception.ConfigFileException">;
template <FailureName Name>
class NamedError : public std::runtime_error, public NamedFailure {
public:
    static constexpr const char* NAME = Name.text;

    explicit NamedError(const std::string& message) : std::runtime_error(message) {}
    const char* typeName() const noexcept override { return NAME; }
};

}  // namespace ostrel::platform::cli
