#include "platform/cli/commands/project/access/MemberData.h"

#include <stdexcept>

#include "base/text/EnumText.h"
#include "platform/cli/commands/project/ProjectCommandUtil.h"

namespace ostrel::platform::cli::commands::project::access {

namespace {

const boost::json::value& required(const boost::json::object& object, const char* key) {
    const auto* value = object.if_contains(key);
    if (!value || value->is_null()) throw std::runtime_error("Missing required key '" + std::string(key) + "'");
    return *value;
}

std::string requiredText(const boost::json::object& object, const char* key) {
    const auto& value = required(object, key);
    if (!value.is_string()) throw std::runtime_error("The key '" + std::string(key) + "' is not a text");
    return std::string(value.as_string());
}

std::string optionalText(const boost::json::object& object, const char* key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

}  // namespace

MemberData MemberData::extract(const aaa::project::management::model::ProjectMember& member) {
    const std::string type(::base::text::enumText(ProjectCommandUtil::required(member.identityType, "identityType")));
    const std::string zri = ProjectCommandUtil::required(member.member, "member");
    if (!member.info || member.info->is_null()) throw std::runtime_error("Missing required key 'info'");
    const auto& infoValue = *member.info;
    if (!infoValue.is_object()) throw std::runtime_error("The key 'info' is not an object");
    const auto& info = infoValue.as_object();
    if (type == "user") {
        return {type, zri, requiredText(info, "userId"),
                optionalText(info, "firstname") + " " + optionalText(info, "lastname")};
    }
    if (type == "app") return {type, zri, requiredText(info, "clientId"), requiredText(info, "name")};
    if (type == "group") return {type, zri, requiredText(info, "groupId"), requiredText(info, "name")};
    throw std::runtime_error("Invalid member type: " + type);
}

}  // namespace ostrel::platform::cli::commands::project::access
