#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace ostrel::account {

// An absent required argument; the message names it (or is empty).
class NullValueException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An argument that cannot be used.
class InvalidArgumentException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An operation an implementation does not offer.
class UnsupportedOperationException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file or stream could not be opened, read or closed.
class IOException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The kind of a failure: its type name without the wrapper that std::throw_with_nested adds.
std::string failureKind(const std::exception& e);

// The text form of a failure: its kind, then ": " and its message when it has one.
std::string textOf(const std::exception& e);
std::string textOf(const std::exception_ptr& e);

// The message of a failure as its text form shows it: its message, or "null" when it has none.
std::string messageOrNull(const std::exception& e);

}  // namespace ostrel::account
