/*
 * Holds the parts of the record conventions that do not depend on the record type, so the
 * templates in the header can share them. The templates supply tables of function pointers and an
 * untyped record pointer, and readFields drives them over a JSON object. Failures gain one path
 * element per nesting level on their way out.
 */
#include "platform/cli/apiclient/RecordConventions.h"

#include <string>
#include <vector>

#include "base/text/Text.h"

namespace ostrel::platform::cli::records::detail {

// Texts and keys are written without quotes or escapes, so the result is for display and not JSON:
// {"a":[1,"x"],"b":null} becomes "{a=[1, x], b=null}".
std::string jsonValueText(const boost::json::value& value) {
    switch (value.kind()) {
        case boost::json::kind::null:
            return "null";
        case boost::json::kind::bool_:
            return value.get_bool() ? "true" : "false";
        case boost::json::kind::int64:
            return std::to_string(value.get_int64());
        case boost::json::kind::uint64:
            return std::to_string(value.get_uint64());
        case boost::json::kind::double_:
            return base::json::doubleText(value.get_double());
        case boost::json::kind::string:
            return std::string(value.get_string());
        case boost::json::kind::array: {
            std::vector<std::string> elements;
            for (const auto& element : value.get_array()) elements.push_back(jsonValueText(element));
            return "[" + base::text::join(elements, ", ") + "]";
        }
        case boost::json::kind::object: {
            std::vector<std::string> members;
            for (const auto& member : value.get_object()) {
                members.push_back(std::string(member.key()) + "=" + jsonValueText(member.value()));
            }
            return "{" + base::text::join(members, ", ") + "}";
        }
    }
    return "null";
}

// The path is left empty because an enclosing readFields puts its member's name in front.
void notAnObject(const boost::json::value& json) {
    throw base::json::JsonRecordException("", "expected an object, found " + std::string(base::json::kindName(json)));
}

// The arrays run in parallel and only wireNames carries a length, so the others need at least as
// many entries. The record must be of the type the functions were made for, since they cast the
// pointer back unchecked.
void readFields(std::span<const std::string_view> wireNames, const std::string_view* names, const FieldRead* readers,
                const FieldReset* resets, const boost::json::object& object, void* record) {
    for (std::size_t m = 0; m < wireNames.size(); ++m) {
        // Looks up known names only, so other keys in the object are ignored.
        const auto* value = object.if_contains(wireNames[m]);
        if (value == nullptr) continue;
        if (value->is_null()) {
            resets[m](record);
            continue;
        }
        try {
            readers[m](*value, record);
        } catch (const base::json::JsonRecordException& failure) {
            // An index joins directly and a name with a dot: "[2].id" under "items" becomes
            // "items[2].id", and "id" under "owner" becomes "owner.id".
            const std::string& tail = failure.path();
            std::string path(names[m]);
            if (!tail.empty()) path += (tail.front() == '[' ? "" : ".") + tail;
            throw base::json::JsonRecordException(path, failure.detail());
        }
    }
}

}  // namespace ostrel::platform::cli::records::detail
