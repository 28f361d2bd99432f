#pragma once

#include <boost/json.hpp>
#include <string>
#include <string_view>

// Reading the members of the JSON objects that the permission commands print.
namespace ostrel::platform::cli::commands::permission::json_fields {

// The value under the key; fails (std::out_of_range) with "JSONObject["key"] not found." when it is missing or null.
const boost::json::value& required(const boost::json::object& object, std::string_view key);
// The required value as text: a string as it is, any other value as compact JSON.
std::string requiredText(const boost::json::object& object, std::string_view key);
// The value as text ("" when missing or null).
std::string optionalText(const boost::json::object& object, std::string_view key);
// The object without its null members, in nested objects and in the objects of arrays too.
boost::json::object withoutNulls(const boost::json::object& object);

}  // namespace ostrel::platform::cli::commands::permission::json_fields
