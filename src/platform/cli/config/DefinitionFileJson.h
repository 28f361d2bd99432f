#pragma once

#include <boost/json.hpp>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

// Reading helpers shared by the definition-file readers.
namespace ostrel::platform::cli::config {

// The whole stream as one JSON object. Malformed text, another kind of root value, and a key given twice in one
// object fail with JsonReadException.
boost::json::object readDefinitionObject(std::istream& stream);

// The first key that occurs twice in one object of a well-formed JSON text, if any.
std::optional<std::string> findDuplicateKey(std::string_view text);

}  // namespace ostrel::platform::cli::config
