#pragma once

#include <boost/json.hpp>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Helpers over the JSON tree (boost::json::object keeps insertion order; the printers apply the hash order).
namespace base::json {

// A strict read of a tree that does not hold what was asked.
class JsonTreeException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Stores the value under the key, replacing a value already stored (which keeps its place); a missing value
// removes the key instead, so a tree never holds a key for a value that does not exist.
void put(boost::json::object& object, std::string_view key, std::optional<boost::json::value> value);

template <class T>
requires std::constructible_from<boost::json::value, const T&>
void put(boost::json::object& object, std::string_view key, const std::optional<T>& value) {
    put(object, key, value ? std::optional<boost::json::value>(boost::json::value(*value)) : std::nullopt);
}

// A date-time is stored as its text (formatDateTime).
void put(boost::json::object& object, std::string_view key,
         const std::optional<std::chrono::system_clock::time_point>& value);

// Removes the key, keeping the order of the other members.
void remove(boost::json::object& object, std::string_view key);

// Strict reads: a missing key fails, and so does a value of another kind.
const boost::json::value& get(const boost::json::object& object, std::string_view key);
std::string getString(const boost::json::object& object, std::string_view key);
std::int64_t getInt64(const boost::json::object& object, std::string_view key);
bool getBool(const boost::json::object& object, std::string_view key);
const boost::json::object& getObject(const boost::json::object& object, std::string_view key);
const boost::json::array& getArray(const boost::json::object& object, std::string_view key);

// The text of a value: a text as it is, anything else as its compact JSON text.
std::string textOf(const boost::json::value& value);

// Optional text read: the fallback for a missing key or a null value, otherwise textOf the value.
std::string optString(const boost::json::object& object, std::string_view key, std::string_view fallback = "");

// The keys in printed (hash) order.
std::vector<std::string_view> keys(const boost::json::object& object);

// "a text", "a number", "an object", ...: the kind of a value, for messages.
std::string_view kindName(const boost::json::value& value);

// Why the parser refused a text, for messages: its own words, or "nested deeper than 32 levels" (the depth that
// every JSON reader of the program allows).
std::string jsonFailureText(const boost::json::error_code& error);

// The double nearest to a JSON number text; the parser's own reading `parsed` may be one unit off. A text below
// the smallest double keeps the parser's value (zero or the nearest subnormal); none beyond the largest.
std::optional<double> nearestDouble(std::string_view text, double parsed);

}  // namespace base::json
