#pragma once

#include <boost/describe.hpp>
#include <boost/mp11/algorithm.hpp>
#include <charconv>
#include <concepts>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/text/EnumText.h"

namespace ostrel::platform::cli::util::writer {

// Reads the fields of described records (Boost.Describe; declared and inherited members) by name as text.
class BaseWriter {
public:
    // The text of the record's field: "" when absent (an empty optional or pointer), "true"/"false" for booleans,
    // the decimal form of numbers, else the value's own text form. A record without that field fails with
    // "Field was not found".
    template <class Record>
    static std::string getFieldText(const Record& record, std::string_view name) {
        using namespace boost::describe;
        std::optional<std::string> text;
        boost::mp11::mp_for_each<describe_members<Record, mod_any_access | mod_inherited>>([&](auto member) {
            if (!text && name == member.name) text = textOf(record.*member.pointer);
        });
        if (!text) throw std::invalid_argument("Field was not found");
        return *text;
    }

    // Text forms of field values.
    static std::string textOf(const std::string& value) { return value; }
    static std::string textOf(std::string_view value) { return std::string(value); }
    static std::string textOf(const char* value) { return value == nullptr ? "" : value; }
    static std::string textOf(bool value) { return value ? "true" : "false"; }

    template <class T>
    requires(std::is_arithmetic_v<T> && !std::same_as<T, bool>) static std::string textOf(T value) {
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    }

    template <class T>
    static std::string textOf(const std::optional<T>& value) {
        return value ? textOf(*value) : "";
    }

    template <class T>
    static std::string textOf(const std::shared_ptr<T>& value) {
        return value ? textOf(*value) : "";
    }

    template <class T>
    requires requires(const T& t) {
        { t.toString() } -> std::convertible_to<std::string_view>;
    }
    static std::string textOf(const T& value) { return std::string(value.toString()); }

    template <base::text::TextEnum T>
    static std::string textOf(T value) {
        return std::string(base::text::enumText(value));
    }
};

}  // namespace ostrel::platform::cli::util::writer
