#include "platform/cli/apiclient/RecordConventions.h"

namespace ostrel::platform::cli::records::detail {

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
            std::string out = "[";
            bool first = true;
            for (const auto& element : value.get_array()) {
                if (!first) out += ", ";
                first = false;
                out += jsonValueText(element);
            }
            return out + "]";
        }
        case boost::json::kind::object: {
            std::string out = "{";
            bool first = true;
            for (const auto& member : value.get_object()) {
                if (!first) out += ", ";
                first = false;
                out += std::string(member.key()) + "=" + jsonValueText(member.value());
            }
            return out + "}";
        }
    }
    return "null";
}

}  // namespace ostrel::platform::cli::records::detail
