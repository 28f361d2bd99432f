/*
 * Decides whether a record passes a text filter. applyFilter turns the record's values into text
 * through the textOf overload for their type and looks for the filter in it, so the filter "4"
 * accepts the number 42. A value without text cannot match.
 */
#pragma once

#include <boost/json/string.hpp>
#include <boost/json/value.hpp>
#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/text/EnumText.h"

namespace ostrel::platform::cli {

class FilterUtil {
public:
    // True when the filter is absent or empty, or when the text form of any present value contains it
    // (letter case counts); false otherwise.
    template <class... Values>
    static bool applyFilter(const std::optional<std::string>& filter, const Values&... values) {
        if (!filter || filter->empty()) return true;
        // The fold stops at the first match and gives false when no values are passed.
        return (... || matches(textOf(values), *filter));
    }

    // Text forms of values: absent values (empty optionals, null pointers, JSON null) have none.
    static std::optional<std::string> textOf(const std::string& value) { return value; }
    static std::optional<std::string> textOf(std::string_view value) { return std::string(value); }
    // Without this overload a non-null C string would convert to bool and be searched as "true".
    static std::optional<std::string> textOf(const char* value) {
        return value == nullptr ? std::nullopt : std::optional<std::string>(value);
    }
    static std::optional<std::string> textOf(bool value) { return value ? "true" : "false"; }
    static std::optional<std::string> textOf(const boost::json::value& value);
    static std::optional<std::string> textOf(const boost::json::string& value) { return std::string(value); }

    // bool is arithmetic too, but it is kept out here so that it gives words and not 1 or 0.
    template <class T>
    requires(std::is_arithmetic_v<T> && !std::same_as<T, bool>) static std::optional<std::string> textOf(T value) {
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        // std::to_chars writes no terminating null, so result.ptr marks the end of the text.
        return std::string(buffer, result.ptr);
    }

    // The inner value goes through overload resolution again, so a null pointer inside an optional
    // has no text either.
    template <class T>
    static std::optional<std::string> textOf(const std::optional<T>& value) {
        if (!value) return std::nullopt;
        return textOf(*value);
    }

    template <class T>
    requires requires(const T& t) {
        { t.toString() } -> std::convertible_to<std::string>;
    }
    static std::optional<std::string> textOf(const T& value) { return std::string(value.toString()); }

    template <base::text::TextEnum T>
    static std::optional<std::string> textOf(T value) {
        return std::string(base::text::enumText(value));
    }

private:
    static bool matches(const std::optional<std::string>& text, const std::string& filter) {
        return text && text->find(filter) != std::string::npos;
    }
};

}  // namespace ostrel::platform::cli
