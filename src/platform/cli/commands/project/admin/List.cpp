#include "platform/cli/commands/project/admin/List.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "base/text/EnumText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/project/management/api/RolesApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/project/admin/AdminProject.h"

namespace ostrel::platform::cli::commands::project::admin {

using aaa::project::management::api::RolesApi;

using aaa::project::management::model::RoleEntity;

namespace {

// A text of the administrator's details, the service's JSON as it gives them; none when missing or not a text.
std::optional<std::string> infoText(const RoleEntity& admin, const char* key) {
    if (!admin.info || !admin.info->is_object()) return std::nullopt;
    const auto* value = admin.info->as_object().if_contains(key);
    if (!value || !value->is_string()) return std::nullopt;
    return std::string(value->as_string());
}

RoleEntity::EntityTypeEnum typeOf(const RoleEntity& admin) {
    if (!admin.entityType) throw std::runtime_error("An administrator entry names no entity type");
    return *admin.entityType;
}

// The resource name of an app (its client's) or a user.
std::string zriOf(const RoleEntity& admin) {
    const char* key = typeOf(admin) == RoleEntity::EntityTypeEnum::APP ? "clientZri" : "userZri";
    const auto zri = infoText(admin, key);
    if (!zri) throw std::runtime_error("An administrator entry names no " + std::string(key));
    return *zri;
}

// An app's client ID and name, else a user's ID and "first last".
std::pair<std::string, std::string> idAndName(const RoleEntity& admin) {
    if (const auto clientId = infoText(admin, "clientId")) return {*clientId, infoText(admin, "name").value_or("")};
    if (const auto userId = infoText(admin, "userId")) {
        return {*userId, infoText(admin, "firstname").value_or("") + " " + infoText(admin, "lastname").value_or("")};
    }
    throw std::runtime_error("An administrator entry names no clientId or userId");
}

}  // namespace

void List::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "project ZRI");
    options.option("--type", type_).description("The type of project administrator. <user|app>");
}

const Columns<RoleEntity>& List::columns() const {
    static const Columns<RoleEntity> columns =
        Columns<RoleEntity>("admins")
            .column("type", "type",
                    [](const RoleEntity& admin) { return std::string(::base::text::enumText(typeOf(admin))); })
            .width(15)
            .column("ZRI", "zri", zriOf)
            .widthUnspaced(79)
            .style(zriStyle())
            .quietId()
            .column("ID", "id", [](const RoleEntity& admin) { return idAndName(admin).first; })
            .widthUnspaced(43)
            .column("name", "name", [](const RoleEntity& admin) { return idAndName(admin).second; })
            .boldEachTitle()
            .rowJson([](const RoleEntity& admin) -> boost::json::value { return JsonCommandBase::toJSON(admin); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<RoleEntity>& rows) {
    const auto roles = apiclient::restClient<apiclient::ProjectsClientFactory, RolesApi>(context);
    const auto role = AdminProject::findProjectAdminRole(roles, params_.at(0));
    if (const auto page = RolesApi::getRoleEntities(roles, *role.zri, std::nullopt, std::nullopt); page && page->data) {
        for (const auto& entity : *page->data) {
            if (!type_ || entity.entityType == type_) rows.add(entity);
        }
    }
}

}  // namespace ostrel::platform::cli::commands::project::admin
