#pragma once

#include <array>
#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <boost/mp11/algorithm.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/json/DateTimeText.h"
#include "base/json/JsonTree.h"
#include "base/json/JsonWriter.h"

// Records to JSON and back, over Boost.Describe.
//
// A record is a struct described with BOOST_DESCRIBE_STRUCT(Record, (Bases...), (fields...)); the fields of its
// described bases come first. The rules:
// - the JSON name of a field is its name; a record renames fields whose JSON name is not a C++ identifier with a
//   static member table `static constexpr base::json::Rename jsonNames[] = {{"field", "json-name"}};` (looked up in
//   the struct that declares the field);
// - reading: an absent or null key leaves the field as default-constructed (empty), unknown keys are ignored;
// - writing: an empty optional is left out, unless the record declares `static constexpr bool jsonWriteNulls =
//   true;`, which writes it as null;
// - an enum travels as its wire text: a function `jsonEnum(E)` found by argument-dependent lookup returns
//   `base::json::enumTexts<E>("TypeName", {{E::A, "a"}, ...})`; an enum described with BOOST_DESCRIBE_ENUM and
//   without such a function travels as its enumerator names;
// - supported field types: std::string, bool, every integer type (range-checked on reading), double, float (in
//   its own shortest text: 0.1f is 0.1), enums, std::chrono::system_clock::time_point (ISO-8601 text, see
//   formatDateTime), std::optional, std::vector, std::set, std::map with text keys, described records, and
//   boost::json::value / object / array as they are.
// Failures throw JsonRecordException, whose message names the path of the field ("layers[2].id").
namespace base::json {

using Rename = std::pair<std::string_view, std::string_view>;

class JsonRecordException : public std::runtime_error {
public:
    JsonRecordException(std::string path, std::string detail)
        : std::runtime_error(path.empty() ? detail : "Field \"" + path + "\": " + detail),
          path_(std::move(path)),
          detail_(std::move(detail)) {}

    const std::string& path() const { return path_; }
    const std::string& detail() const { return detail_; }

private:
    std::string path_;
    std::string detail_;
};

template <class E, std::size_t N>
struct EnumTexts {
    std::string_view typeName;
    std::array<std::pair<E, std::string_view>, N> values;
};

template <class E, std::size_t N>
constexpr EnumTexts<E, N> enumTexts(std::string_view typeName, const std::pair<E, std::string_view> (&values)[N]) {
    EnumTexts<E, N> texts{typeName, {}};
    for (std::size_t i = 0; i < N; ++i) {
        texts.values[i] = values[i];
    }
    return texts;
}

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsSet : std::false_type {};
template <class T, class C, class A>
struct IsSet<std::set<T, C, A>> : std::true_type {};

template <class T>
struct IsTextMap : std::false_type {};
template <class T, class C, class A>
struct IsTextMap<std::map<std::string, T, C, A>> : std::true_type {};

template <class T>
struct IsTimePoint : std::false_type {};
template <class D>
struct IsTimePoint<std::chrono::time_point<std::chrono::system_clock, D>> : std::true_type {};

template <class P>
struct MemberOf;
template <class M, class C>
struct MemberOf<M C::*> {
    using Class = C;
    using Type = M;
};

template <class E>
concept WireEnum = std::is_enum_v<E> && requires(E e) {
    jsonEnum(e);
};

template <class E>
concept DescribedEnum = std::is_enum_v<E> && boost::describe::has_describe_enumerators<E>::value;

template <class T>
concept Record = std::is_class_v<T> && boost::describe::has_describe_members<T>::value;

template <class T>
concept Integer = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// A path segment in front of the path of a nested failure.
inline std::string joinPath(std::string head, const std::string& tail) {
    if (!tail.empty()) {
        if (tail.front() != '[') {
            head += '.';
        }
        head += tail;
    }
    return head;
}

[[noreturn]] inline void wrongKind(std::string_view expected, const boost::json::value& json) {
    throw JsonRecordException("", "expected " + std::string(expected) + ", found " + std::string(kindName(json)));
}

template <class C>
constexpr std::string_view jsonName(std::string_view field) {
    if constexpr (requires { C::jsonNames; }) {
        for (const auto& [name, wire] : C::jsonNames) {
            if (name == field) {
                return wire;
            }
        }
    }
    return field;
}

template <class T>
constexpr bool writesNulls() {
    if constexpr (requires { T::jsonWriteNulls; }) {
        return T::jsonWriteNulls;
    } else {
        return false;
    }
}

template <class E>
auto describedEnumTexts() {
    using Enumerators = boost::describe::describe_enumerators<E>;
    constexpr std::size_t N = boost::mp11::mp_size<Enumerators>::value;
    EnumTexts<E, N> texts{"", {}};
    std::size_t i = 0;
    boost::mp11::mp_for_each<Enumerators>([&](auto D) { texts.values[i++] = {D.value, D.name}; });
    return texts;
}

template <class E>
auto enumTable() {
    if constexpr (WireEnum<E>) {
        return jsonEnum(E{});
    } else {
        return describedEnumTexts<E>();
    }
}

// " of TypeName" for messages, or nothing when the table names no type.
inline std::string ofType(std::string_view typeName) {
    return typeName.empty() ? std::string() : " of " + std::string(typeName);
}

}  // namespace detail

// The wire text of an enumerator.
template <class E>
requires detail::WireEnum<E> || detail::DescribedEnum<E> std::string_view enumText(E value) {
    const auto table = detail::enumTable<E>();
    for (const auto& [enumerator, text] : table.values) {
        if (enumerator == value) {
            return text;
        }
    }
    throw JsonRecordException("", "value " + std::to_string(static_cast<long long>(value)) +
                                      detail::ofType(table.typeName) + " has no wire text");
}

// The enumerator of a wire text (exact, case-sensitive).
template <class E>
requires detail::WireEnum<E> || detail::DescribedEnum<E> E enumFromText(std::string_view text) {
    const auto table = detail::enumTable<E>();
    std::string allowed;
    for (const auto& [enumerator, wire] : table.values) {
        if (wire == text) {
            return enumerator;
        }
        if (!allowed.empty()) {
            allowed += ", ";
        }
        allowed += wire;
    }
    throw JsonRecordException("", "unknown value \"" + std::string(text) + "\"" + detail::ofType(table.typeName) +
                                      "; allowed values: " + allowed);
}

template <class T>
boost::json::value toJson(const T& value);

template <class T>
void readJson(const boost::json::value& json, T& out);

namespace detail {

template <class T>
void writeMembers(const T& record, boost::json::object& object) {
    using Members = boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;
    boost::mp11::mp_for_each<Members>([&](auto D) {
        using Class = typename MemberOf<std::remove_cv_t<decltype(D.pointer)>>::Class;
        using Field = typename MemberOf<std::remove_cv_t<decltype(D.pointer)>>::Type;
        const Field& field = record.*D.pointer;
        const std::string_view name = jsonName<Class>(D.name);
        try {
            if constexpr (IsOptional<Field>::value) {
                if (!field) {
                    if constexpr (writesNulls<T>()) {
                        object.insert_or_assign(name, nullptr);
                    }
                    return;
                }
            }
            object.insert_or_assign(name, toJson(field));
        } catch (const JsonRecordException& failure) {
            throw JsonRecordException(joinPath(std::string(name), failure.path()), failure.detail());
        }
    });
}

template <class T>
void readMembers(const boost::json::object& object, T& record) {
    using Members = boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;
    boost::mp11::mp_for_each<Members>([&](auto D) {
        using Class = typename MemberOf<std::remove_cv_t<decltype(D.pointer)>>::Class;
        const std::string_view name = jsonName<Class>(D.name);
        const auto* json = object.if_contains(name);
        if (json == nullptr || json->is_null()) {
            return;
        }
        try {
            readJson(*json, record.*D.pointer);
        } catch (const JsonRecordException& failure) {
            throw JsonRecordException(joinPath(std::string(name), failure.path()), failure.detail());
        }
    });
}

// The double nearest to the float's shortest decimal text, so that 0.1f is written 0.1, not 0.10000000149011612.
inline double floatAsDouble(float value) {
    if (!std::isfinite(value)) {
        return value;
    }
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    double nearest = value;
    std::from_chars(buffer, end, nearest);
    return nearest;
}

template <Integer T>
T readInteger(const boost::json::value& json) {
    const auto outOfRange = [&](std::string text) {
        throw JsonRecordException("", "number " + text + " is out of the range [" +
                                          std::to_string(std::numeric_limits<T>::min()) + ", " +
                                          std::to_string(std::numeric_limits<T>::max()) + "]");
    };
    if (json.is_int64()) {
        const std::int64_t n = json.get_int64();
        if (!std::in_range<T>(n)) {
            outOfRange(std::to_string(n));
        }
        return static_cast<T>(n);
    }
    if (json.is_uint64()) {
        const std::uint64_t n = json.get_uint64();
        if (!std::in_range<T>(n)) {
            outOfRange(std::to_string(n));
        }
        return static_cast<T>(n);
    }
    if (json.is_double()) {
        const double d = json.get_double();
        if (std::trunc(d) != d) {
            throw JsonRecordException("", "expected an integer, found " + doubleText(d));
        }
        if (d < static_cast<double>(std::numeric_limits<T>::min()) ||
            d >= 2.0 * (static_cast<double>(std::numeric_limits<T>::max() / 2 + 1))) {
            outOfRange(doubleText(d));
        }
        return static_cast<T>(d);
    }
    wrongKind("an integer", json);
}

}  // namespace detail

// The JSON tree of a value.
template <class T>
boost::json::value toJson(const T& value) {
    using namespace detail;
    if constexpr (std::is_same_v<T, boost::json::value>) {
        return value;
    } else if constexpr (std::is_same_v<T, boost::json::object> || std::is_same_v<T, boost::json::array>) {
        return boost::json::value(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return boost::json::value(boost::json::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return boost::json::value(value);
    } else if constexpr (Integer<T>) {
        if constexpr (std::is_signed_v<T>) {
            return boost::json::value(static_cast<std::int64_t>(value));
        } else {
            return boost::json::value(static_cast<std::uint64_t>(value));
        }
    } else if constexpr (std::is_same_v<T, float>) {
        return boost::json::value(floatAsDouble(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return boost::json::value(static_cast<double>(value));
    } else if constexpr (WireEnum<T> || DescribedEnum<T>) {
        return boost::json::value(boost::json::string_view(enumText(value)));
    } else if constexpr (IsTimePoint<T>::value) {
        return boost::json::value(formatDateTime(std::chrono::time_point_cast<TimePoint::duration>(value)));
    } else if constexpr (IsOptional<T>::value) {
        return value ? toJson(*value) : boost::json::value(nullptr);
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        boost::json::array array;
        array.reserve(value.size());
        std::size_t index = 0;
        for (const auto& element : value) {
            try {
                array.push_back(toJson(static_cast<const typename T::value_type&>(element)));
            } catch (const JsonRecordException& failure) {
                throw JsonRecordException(joinPath("[" + std::to_string(index) + "]", failure.path()),
                                          failure.detail());
            }
            ++index;
        }
        return array;
    } else if constexpr (IsTextMap<T>::value) {
        boost::json::object object;
        object.reserve(value.size());
        for (const auto& [key, element] : value) {
            try {
                object.insert_or_assign(key, toJson(element));
            } catch (const JsonRecordException& failure) {
                throw JsonRecordException(joinPath(key, failure.path()), failure.detail());
            }
        }
        return object;
    } else if constexpr (Record<T>) {
        boost::json::object object;
        object.reserve(
            boost::mp11::mp_size<boost::describe::describe_members<T, boost::describe::mod_public |
                                                                          boost::describe::mod_inherited>>::value);
        writeMembers(value, object);
        return object;
    } else {
        static_assert(sizeof(T) == 0, "type is not supported by the JSON record mapper");
    }
}

// Reads a JSON tree into a value; null leaves the value as it is.
template <class T>
void readJson(const boost::json::value& json, T& out) {
    using namespace detail;
    if constexpr (std::is_same_v<T, boost::json::value>) {
        out = json;
        return;
    } else {
        if (json.is_null()) {
            return;
        }
    }
    if constexpr (std::is_same_v<T, boost::json::value>) {
        // taken as it is above
    } else if constexpr (std::is_same_v<T, boost::json::object>) {
        if (!json.is_object()) {
            wrongKind("an object", json);
        }
        out = json.get_object();
    } else if constexpr (std::is_same_v<T, boost::json::array>) {
        if (!json.is_array()) {
            wrongKind("an array", json);
        }
        out = json.get_array();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) {
            wrongKind("a text", json);
        }
        out.assign(json.get_string().data(), json.get_string().size());
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_bool()) {
            wrongKind("a boolean", json);
        }
        out = json.get_bool();
    } else if constexpr (Integer<T>) {
        out = readInteger<T>(json);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number()) {
            wrongKind("a number", json);
        }
        out = static_cast<T>(json.to_number<double>());
    } else if constexpr (WireEnum<T> || DescribedEnum<T>) {
        if (!json.is_string()) {
            wrongKind("a text", json);
        }
        out = enumFromText<T>(json.get_string());
    } else if constexpr (IsTimePoint<T>::value) {
        if (!json.is_string()) {
            wrongKind("a date-time text", json);
        }
        const auto instant = parseDateTime(json.get_string());
        if (!instant) {
            throw JsonRecordException("", "\"" + std::string(json.get_string()) + "\" is not an ISO-8601 date-time");
        }
        out = std::chrono::time_point_cast<typename T::duration>(*instant);
    } else if constexpr (IsOptional<T>::value) {
        typename T::value_type value{};
        readJson(json, value);
        out = std::move(value);
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        if (!json.is_array()) {
            wrongKind("an array", json);
        }
        T values;
        if constexpr (IsVector<T>::value) {
            values.reserve(json.get_array().size());
        }
        std::size_t index = 0;
        for (const auto& element : json.get_array()) {
            typename T::value_type value{};
            try {
                readJson(element, value);
            } catch (const JsonRecordException& failure) {
                throw JsonRecordException(joinPath("[" + std::to_string(index) + "]", failure.path()),
                                          failure.detail());
            }
            if constexpr (IsVector<T>::value) {
                values.push_back(std::move(value));
            } else {
                values.insert(std::move(value));
            }
            ++index;
        }
        out = std::move(values);
    } else if constexpr (IsTextMap<T>::value) {
        if (!json.is_object()) {
            wrongKind("an object", json);
        }
        T values;
        for (const auto& member : json.get_object()) {
            typename T::mapped_type value{};
            try {
                readJson(member.value(), value);
            } catch (const JsonRecordException& failure) {
                throw JsonRecordException(joinPath(std::string(member.key()), failure.path()), failure.detail());
            }
            values.insert_or_assign(std::string(member.key()), std::move(value));
        }
        out = std::move(values);
    } else if constexpr (Record<T>) {
        if (!json.is_object()) {
            wrongKind("an object", json);
        }
        readMembers(json.get_object(), out);
    } else {
        static_assert(sizeof(T) == 0, "type is not supported by the JSON record mapper");
    }
}

// A value read from a JSON tree: null gives the default value.
template <class T>
T fromJson(const boost::json::value& json) {
    T value{};
    readJson(json, value);
    return value;
}

// Parses JSON text; malformed text fails with JsonRecordException naming the offset.
boost::json::value parseJson(std::string_view text);

// A record (or any supported value) from JSON text.
template <class T>
T readRecord(std::string_view text) {
    return fromJson<T>(parseJson(text));
}

// JSON text of a record: indented (four blanks) or compact, objects in the printed (hash) order.
template <class T>
std::string writeRecord(const T& value, bool indented = true) {
    const boost::json::value json = toJson(value);
    return indented ? writeIndented(json) : writeCompact(json);
}

}  // namespace base::json
