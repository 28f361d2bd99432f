/*
 * Gives a JSON value's text for filtering: none for null, a string without quotes, compact JSON
 * for the rest.
 */
#include "platform/cli/util/FilterUtil.h"

#include "base/json/JsonWriter.h"

namespace ostrel::platform::cli {

std::optional<std::string> FilterUtil::textOf(const boost::json::value& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_string()) return std::string(value.get_string());
    return base::json::writeCompact(value);
}

}  // namespace ostrel::platform::cli
