#pragma once

#include <boost/describe/members.hpp>
#include <boost/describe/modifiers.hpp>
#include <boost/mp11/algorithm.hpp>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/json/DateTimeText.h"
#include "base/json/JsonRecords.h"
#include "base/text/EnumText.h"
#include "base/text/TypeName.h"
#include "platform/data/client/DataClientException.h"
#include "zri/ZRI.h"

// What the records of the data model share: their failures, their text form and hash, derived once from the
// Boost.Describe description of each record, and the builders' required-value check.
namespace ostrel::platform::data::client::model {

// A conversion or narrowing to a type that the value is not.
class TypeCastException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that names no constant of a vocabulary that has no fallback.
class NoSuchElementException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "com.ostrel.platform.data.client.model." followed by the type name.
std::string qualifiedName(std::string_view typeName);

// The C++ type's own name, without namespaces ("StreamLayerType").
template <class T>
const std::string& shortTypeName() {
    static const std::string name = [] {
        const std::string& dotted = base::text::printedTypeName<T>();
        return dotted.substr(dotted.rfind('.') + 1);
    }();
    return name;
}

// The type-cast failure "Type <actual> can not be cast into <requested>", both qualified from type names.
[[noreturn]] void invalidType(std::string_view actualTypeName, std::string_view requestedTypeName);

// std::invalid_argument("requirement failed: <message>") unless the condition holds.
inline void require(bool condition, std::string_view message) {
    if (!condition) throw std::invalid_argument("requirement failed: " + std::string(message));
}

// The value a builder holds, or the required-field error "<field> is a required property.".
template <class T>
const T& required(const std::optional<T>& value, const std::string& field) {
    if (!value) ExceptionUtils::requiredFieldError(field);
    return *value;
}

// A constant of a closed vocabulary E, or a text outside it kept as it was received, so that a value the platform
// added later travels back unchanged. `Self` is the vocabulary's own type (it derives from this).
template <class Self, base::text::TextEnum E>
class OpenEnum {
public:
    using Constant = E;

    OpenEnum(E constant) : constant_(constant) {}
    // A text that names no constant.
    static Self unknown(std::string text) {
        Self value(E{});
        value.constant_.reset();
        value.unknown_ = std::move(text);
        return value;
    }
    // The constant, or none for a kept unknown text.
    std::optional<E> constant() const { return constant_; }
    bool isUnknown() const { return !constant_; }
    // The constant's text, or the kept text.
    std::string text() const { return constant_ ? std::string(base::text::enumText(*constant_)) : unknown_; }
    std::string toString() const { return text(); }
    std::size_t hash() const { return std::hash<std::string>()(text()); }

    bool operator==(const OpenEnum&) const = default;
    bool operator==(E constant) const { return constant_ == constant; }

private:
    std::optional<E> constant_;
    std::string unknown_;
};

namespace support_detail {

template <class T>
concept Described = boost::describe::has_describe_members<T>::value;
template <class T>
concept HasToString = requires(const T& v) {
    { v.toString() } -> std::convertible_to<std::string>;
};
template <class T>
concept HasHash = requires(const T& v) {
    { v.hash() } -> std::convertible_to<std::size_t>;
};

using base::json::detail::IsOptional;
using base::json::detail::IsSet;
using base::json::detail::IsVector;
template <class T>
struct IsMap : std::false_type {};
template <class K, class V>
struct IsMap<std::map<K, V>> : std::true_type {};
template <class T>
struct IsVariant : std::false_type {};
template <class... T>
struct IsVariant<std::variant<T...>> : std::true_type {};

inline void combine(std::size_t& seed, std::size_t h) {
    seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::string doubleText(double value);

}  // namespace support_detail

// The text form of a model value: a record is its name and its field values in order, in parentheses and separated
// by commas ("Region(eu,Some(primary))"); an optional is "Some(x)" or "None"; sequences, sets and maps are
// "List(a, b)", "Set(a, b)" and "Map(k -> v)"; enumerations show their text; a double shows at least one decimal.
template <class T>
std::string toText(const T& value) {
    using namespace support_detail;
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_floating_point_v<T>) {
        return doubleText(value);
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_enum_v<T>) {
        return std::string(base::text::enumText(value));
    } else if constexpr (std::is_same_v<T, zri::ZRI>) {
        return value.toString();
    } else if constexpr (std::is_same_v<T, base::json::ZonedDateTime>) {
        return base::json::formatZonedDateTime(value);
    } else if constexpr (HasToString<T>) {
        return value.toString();
    } else if constexpr (IsOptional<T>::value) {
        return value ? "Some(" + toText(*value) + ")" : "None";
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        std::string out = IsVector<T>::value ? "List(" : "Set(";
        bool first = true;
        for (const auto& element : value) {
            out += first ? "" : ", ";
            first = false;
            out += toText(element);
        }
        return out + ")";
    } else if constexpr (IsMap<T>::value) {
        std::string out = "Map(";
        bool first = true;
        for (const auto& entry : value) {
            out += first ? "" : ", ";
            first = false;
            out += toText(entry.first) + " -> " + toText(entry.second);
        }
        return out + ")";
    } else if constexpr (IsVariant<T>::value) {
        return std::visit([](const auto& alternative) { return toText(alternative); }, value);
    } else {
        static_assert(Described<T>, "a model value is a described record, or has toString()");
        std::string out = shortTypeName<T>() + "(";
        bool first = true;
        boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>([&](auto member) {
            out += first ? "" : ",";
            first = false;
            out += toText(value.*member.pointer);
        });
        return out + ")";
    }
}

// The hash of a model value over all its fields; equal values hash alike.
template <class T>
std::size_t hashValue(const T& value) {
    using namespace support_detail;
    if constexpr (std::is_enum_v<T>) {
        return std::hash<std::underlying_type_t<T>>()(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string> || std::is_same_v<T, zri::ZRI>) {
        return std::hash<T>()(value);
    } else if constexpr (HasHash<T>) {
        return value.hash();
    } else if constexpr (std::is_same_v<T, base::json::ZonedDateTime>) {
        std::size_t seed = std::hash<long long>()(value.instant.time_since_epoch().count());
        combine(seed, std::hash<long long>()(value.offset.count()));
        combine(seed, hashValue(value.zone));
        return seed;
    } else if constexpr (IsOptional<T>::value) {
        return value ? hashValue(*value) + 1 : 0;
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        std::size_t seed = value.size();
        for (const auto& element : value) combine(seed, hashValue(element));
        return seed;
    } else if constexpr (IsMap<T>::value) {
        std::size_t seed = value.size();
        for (const auto& entry : value) {
            combine(seed, hashValue(entry.first));
            combine(seed, hashValue(entry.second));
        }
        return seed;
    } else if constexpr (IsVariant<T>::value) {
        std::size_t seed = value.index();
        combine(seed, std::visit([](const auto& alternative) { return hashValue(alternative); }, value));
        return seed;
    } else {
        static_assert(Described<T>, "a model value is a described record, or has hash()");
        std::size_t seed = 0;
        boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>(
            [&](auto member) { combine(seed, hashValue(value.*member.pointer)); });
        return seed;
    }
}

// Hash function object for unordered containers of model values.
struct Hash {
    template <class T>
    std::size_t operator()(const T& value) const {
        return hashValue(value);
    }
};

// A model value that is exactly one of a closed set of records (`Kinds`): it shows and hashes as the record it
// holds, and values holding records of different kinds are never equal. Narrowing to the held kind gives that
// record; narrowing to another fails with invalidType naming both kinds.
template <class... Kinds>
class OneKindOf {
public:
    using Value = std::variant<Kinds...>;

    template <class Kind>
    requires std::is_constructible_v<Value, Kind> OneKindOf(Kind value) : value_(std::move(value)) {}

    const Value& value() const { return value_; }
    std::string toString() const { return toText(value_); }
    std::size_t hash() const { return hashValue(value_); }
    bool operator==(const OneKindOf&) const = default;

protected:
    template <class Kind>
    bool is() const {
        return std::holds_alternative<Kind>(value_);
    }
    template <class Kind>
    const Kind& as() const {
        if (const Kind* held = std::get_if<Kind>(&value_)) return *held;
        invalidType(std::visit([](const auto& v) { return shortTypeName<std::decay_t<decltype(v)>>(); }, value_),
                    shortTypeName<Kind>());
    }

private:
    Value value_;
};

}  // namespace ostrel::platform::data::client::model
