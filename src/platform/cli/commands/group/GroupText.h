#pragma once

#include <boost/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/LineSeparator.h"
#include "base/json/JsonTree.h"
#include "base/text/Text.h"

// Text pieces of the group listings.
namespace ostrel::platform::cli::commands::group {

// The text of a key that must be there: a missing key fails with the JSON reader's "not found" error.
inline std::string requiredText(const boost::json::object& object, std::string_view key) {
    return ::base::json::textOf(::base::json::get(object, key));
}

inline std::string joinLines(const std::vector<std::string>& lines) {
    return ::base::text::join(lines, ::base::LINE_SEPARATOR);
}

}  // namespace ostrel::platform::cli::commands::group
