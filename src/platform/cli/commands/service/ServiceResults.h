#pragma once

#include <boost/json.hpp>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClient.h"

// What the service commands share: the texts they read from a result and the public registry client.
namespace ostrel::platform::cli::commands::service {

// The text of a key that the output needs; a missing or null key fails the command with
// "The answer has no value for <key>".
std::string requiredText(const boost::json::object& object, std::string_view key);

// A field of a record that the output needs; a missing one fails the command as requiredText does.
template <class T>
const T& requiredValue(const std::optional<T>& field, std::string_view key) {
    if (!field) throw std::runtime_error("The answer has no value for " + std::string(key));
    return *field;
}

// The text of a key, the empty text when it is missing or null.
std::string textOf(const boost::json::object& object, std::string_view key);

// The array of a key; empty when it is missing or of another kind.
const boost::json::array& arrayOf(const boost::json::object& object, std::string_view key);


// The client of the public registry API.
apiclient::RestClient publicServiceClient(ExecutionContext& context);

// Each file can be opened and read as bytes; else "Cannot read bytes from the manifest or spec" with the file's
// failure as cause (its message the path as given, then what went wrong when it is not a missing file).
void checkReadable(const std::vector<std::filesystem::path>& files);

}  // namespace ostrel::platform::cli::commands::service
