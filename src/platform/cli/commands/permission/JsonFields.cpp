/*
 * Looks up members of JSON objects as values or text, and copies objects without their null
 * members. The text readers share textOf, so a string or number reads the same whether its key is
 * required or optional.
 */
#include "platform/cli/commands/permission/JsonFields.h"

#include <stdexcept>

#include "base/json/JsonWriter.h"

namespace ostrel::platform::cli::commands::permission::json_fields {

namespace {

// Strings come back without quotes; the number 5 gives "5". Null gives "", a case requiredText
// cannot reach because required() has already thrown.
std::string textOf(const boost::json::value& value) {
    if (value.is_string()) return std::string(value.as_string());
    if (value.is_null()) return "";
    return base::json::writeCompact(value);
}

boost::json::value leaveOutNulls(const boost::json::value& value) {
    if (value.is_object()) {
        boost::json::object kept;
        // Built anew: erasing from an object moves its last member into the gap.
        for (const auto& member : value.get_object()) {
            if (!member.value().is_null()) kept.emplace(member.key(), leaveOutNulls(member.value()));
        }
        return kept;
    }
    if (value.is_array()) {
        boost::json::array elements;
        // Null elements stay, so that positions in the array hold: [null, {"a": null}] becomes
        // [null, {}].
        for (const auto& element : value.get_array()) elements.push_back(leaveOutNulls(element));
        return elements;
    }
    return value;
}

}  // namespace

boost::json::object withoutNulls(const boost::json::object& object) {
    return leaveOutNulls(object).get_object();
}

const boost::json::value& required(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (!value || value->is_null()) throw std::out_of_range("JSONObject[\"" + std::string(key) + "\"] not found.");
    // Refers into the given object, so it is valid only while that object lives unchanged.
    return *value;
}

std::string requiredText(const boost::json::object& object, std::string_view key) {
    return textOf(required(object, key));
}

std::string optionalText(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value ? textOf(*value) : std::string();
}

}  // namespace ostrel::platform::cli::commands::permission::json_fields
