#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// What the map commands read from the JSON of their results.
namespace ostrel::platform::cli::commands::map {

// An empty object, made on first use (a static one would be made at every start and destroyed at its exit).
const boost::json::object& emptyObject();

// The array under "items"; empty when it is missing or of another kind.
const boost::json::array& itemsOf(const boost::json::object& result);
// The object under the key; empty when it is missing or of another kind.
const boost::json::object& objectOf(const boost::json::object& object, std::string_view key);
// The object an array element holds; empty for any other element.
const boost::json::object& asObject(const boost::json::value& element);
// The text of a key: a string as it is, other values as compact JSON, none when missing or null.
std::optional<std::string> textOf(const boost::json::object& object, std::string_view key);
// Over the elements that hold an object under `member`, the length of the longest text of its `key`, plus `margin`.
int longestNestedText(const boost::json::array& items, std::string_view member, std::string_view key, int margin);

}  // namespace ostrel::platform::cli::commands::map
