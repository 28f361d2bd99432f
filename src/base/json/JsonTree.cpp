/*
 * Helpers for reading and changing boost::json objects by key. The typed getters share one path:
 * get finds the key or throws, the getter checks the kind, and wrongKind builds the exception from
 * the key and kindName. They convert no kinds, while optString and textOf accept whatever kind
 * they find. References returned by get, getObject and getArray point into the object passed in,
 * which has to outlive them.
 */
#include "base/json/JsonTree.h"

#include <charconv>
#include <cmath>

#include "base/json/DateTimeText.h"
#include "base/json/JsonWriter.h"

namespace base::json {

namespace {

std::string quoted(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

[[noreturn]] void wrongKind(std::string_view key, std::string_view expected, const boost::json::value& value) {
    throw JsonTreeException("JSON key " + quoted(key) + " holds " + std::string(kindName(value)) + ", not " +
                            std::string(expected));
}

}  // namespace

// An empty optional removes the key, whereas an optional holding a JSON null stores that null.
void put(boost::json::object& object, std::string_view key, std::optional<boost::json::value> value) {
    if (!value) {
        remove(object, key);
        return;
    }
    object.insert_or_assign(key, std::move(*value));
}

void put(boost::json::object& object, std::string_view key,
         const std::optional<std::chrono::system_clock::time_point>& value) {
    put(object, key, value ? std::optional<boost::json::value>(formatDateTime(*value)) : std::nullopt);
}

// stable_erase keeps the order of the remaining members, where a plain erase would move the last
// one into the gap. A missing key is no error.
void remove(boost::json::object& object, std::string_view key) {
    if (const auto it = object.find(key); it != object.end()) {
        object.stable_erase(it);
    }
}

// A key that holds null counts as found; the typed getters then reject it as the wrong kind.
const boost::json::value& get(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (value == nullptr) {
        throw JsonTreeException("JSON key " + quoted(key) + " not found");
    }
    return *value;
}

std::string getString(const boost::json::object& object, std::string_view key) {
    const auto& value = get(object, key);
    if (!value.is_string()) {
        wrongKind(key, "a text", value);
    }
    return std::string(value.get_string());
}

// Accepts an unsigned value as long as it fits, up to 9223372036854775807. A double is refused
// even if it is whole, such as 5.0.
std::int64_t getInt64(const boost::json::object& object, std::string_view key) {
    const auto& value = get(object, key);
    if (value.is_int64()) {
        return value.get_int64();
    }
    if (value.is_uint64() && value.get_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
        return static_cast<std::int64_t>(value.get_uint64());
    }
    wrongKind(key, "a 64-bit integer", value);
}

bool getBool(const boost::json::object& object, std::string_view key) {
    const auto& value = get(object, key);
    if (!value.is_bool()) {
        wrongKind(key, "a boolean", value);
    }
    return value.get_bool();
}

const boost::json::object& getObject(const boost::json::object& object, std::string_view key) {
    const auto& value = get(object, key);
    if (!value.is_object()) {
        wrongKind(key, "an object", value);
    }
    return value.get_object();
}

const boost::json::array& getArray(const boost::json::object& object, std::string_view key) {
    const auto& value = get(object, key);
    if (!value.is_array()) {
        wrongKind(key, "an array", value);
    }
    return value.get_array();
}

// A string gives its bare content, without quotes or escapes.
std::string textOf(const boost::json::value& value) {
    if (value.is_string()) {
        return std::string(value.get_string());
    }
    return writeCompact(value);
}

std::string optString(const boost::json::object& object, std::string_view key, std::string_view fallback) {
    const auto* value = object.if_contains(key);
    // Null is caught here so that it yields the fallback and does not reach textOf.
    if (value == nullptr || value->is_null()) {
        return std::string(fallback);
    }
    return textOf(*value);
}

// The views refer to the keys inside the object and must not be used after it is changed or
// destroyed. Their order is the one hashOrder gives.
std::vector<std::string_view> keys(const boost::json::object& object) {
    std::vector<std::string_view> ordered;
    ordered.reserve(object.size());
    for (const auto* member : hashOrder(object)) {
        ordered.emplace_back(member->key());
    }
    return ordered;
}

std::string jsonFailureText(const boost::json::error_code& error) {
    if (error == boost::json::error::too_deep) {
        // The limit named is the library's default, so the message fits parses that leave
        // max_depth alone.
        return "nested deeper than " + std::to_string(boost::json::parse_options{}.max_depth) + " levels";
    }
    return error.message();
}

// Prefers the from_chars result, provided it consumed the whole text, and otherwise falls back on
// the caller's value if that is finite. With 1e400 from_chars reports out of range, and a parsed
// infinity then gives nothing; with 1e-400 a parsed zero is returned.
std::optional<double> nearestDouble(std::string_view text, double parsed) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc() && result.ptr == text.data() + text.size()) {
        return value;
    }
    if (std::isfinite(parsed)) {
        return parsed;
    }
    return std::nullopt;
}

std::string_view kindName(const boost::json::value& value) {
    switch (value.kind()) {
        case boost::json::kind::null:
            return "null";
        case boost::json::kind::bool_:
            return "a boolean";
        // The three number kinds share one name, so a refused double reads as "holds a number, not
        // a 64-bit integer".
        case boost::json::kind::int64:
        case boost::json::kind::uint64:
        case boost::json::kind::double_:
            return "a number";
        case boost::json::kind::string:
            return "a text";
        case boost::json::kind::array:
            return "an array";
        case boost::json::kind::object:
            return "an object";
    }
    return "a value";
}

}  // namespace base::json
