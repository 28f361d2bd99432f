#include "platform/cli/commands/group/admin/List.h"

#include <map>
#include <memory>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/group/GroupPrincipals.h"
#include "platform/cli/commands/group/GroupText.h"
#include "platform/cli/aaa/group/management/api/GroupApi.h"
#include "platform/cli/aaa/group/management/api/RolesApi.h"

namespace ostrel::platform::cli::commands::group::admin {

using aaa::group::management::model::RoleEntity;

namespace {
constexpr const char* ADMINS = "admins";
constexpr int TYPE_WIDTH = 15;
constexpr int ZRI_WIDTH = 79;
constexpr int ID_WIDTH = 43;

bool hasText(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value != nullptr && !value->is_null();
}

// The key of the administrator's resource name in its details: "clientZri" for an app, "userZri" for a user.
std::optional<std::string_view> zriKey(const std::string& type) {
    if (type == "app") return "clientZri";
    if (type == "user") return "userZri";
    return std::nullopt;
}

bool hasType(const RoleEntity& entity, member::MemberType type) {
    using E = RoleEntity::EntityTypeEnum;
    if (!entity.entityType) return false;
    return (*entity.entityType == E::APP && type == member::MemberType::APP) ||
           (*entity.entityType == E::USER && type == member::MemberType::USER);
}
}  // namespace

void List::declareOptions(CommandOptions& options) {
    options.mainParameter(params_).arity(1).required().placeholder("group ID").description("<group ID>");
    options.option("--type", type_, std::make_shared<member::MemberTypeConverter>())
        .description("The type of group administrator. <user|app>")
        .validateWith<member::MemberTypeValidator>();
}

boost::json::object List::executeJson(ExecutionContext& context) {
    const GroupPrincipals principals(context, params_.at(0));
    const auto groups = apiclient::restClient<apiclient::GroupManagementClientFactory, api::GroupApi>(context);
    const std::string role = adminRoleZri(groups, principals.groupZri());
    const auto roles = apiclient::restClient<apiclient::GroupManagementClientFactory, api::RolesApi>(context);
    const auto page = api::RolesApi::getRoleEntities.withQuery(roles, role, std::map<std::string, std::string>{});
    boost::json::array admins;
    if (page && page->data) {
        for (const auto& entity : *page->data) {
            if (!type_ || hasType(entity, *type_)) admins.push_back(toJSON(entity));
        }
    }
    return {{ADMINS, std::move(admins)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    using H = ConsoleFormatHelper;
    std::string out = format.bold(H::padRight("type", TYPE_WIDTH)) + format.bold(H::padRight("ZRI", ZRI_WIDTH)) +
                      format.bold(H::padRight("ID", ID_WIDTH)) + format.bold("name");
    for (const auto& entry : result.at(ADMINS).as_array()) {
        const auto& admin = entry.as_object();
        const std::string type = requiredText(admin, "entityType");
        const auto& info = ::base::json::getObject(admin, "info");
        out += base::LINE_SEPARATOR + H::padRight(type + " ", TYPE_WIDTH);
        const auto key = zriKey(type);
        out += key ? format.formatZri(H::padRight(requiredText(info, *key), ZRI_WIDTH)) : std::string(ZRI_WIDTH, ' ');
        if (hasText(info, "clientId")) {
            out += H::padRight(requiredText(info, "clientId"), ID_WIDTH) + requiredText(info, "name");
        } else {
            out += H::padRight(requiredText(info, "userId"), ID_WIDTH) + H::optString(info, "firstname") + " " +
                   H::optString(info, "lastname");
        }
    }
    return out;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::vector<std::string> zris;
    for (const auto& entry : result.at(ADMINS).as_array()) {
        const auto& admin = entry.as_object();
        const auto key = zriKey(requiredText(admin, "entityType"));
        zris.push_back(key ? requiredText(::base::json::getObject(admin, "info"), *key) : "");
    }
    return joinLines(zris);
}

}  // namespace ostrel::platform::cli::commands::group::admin
