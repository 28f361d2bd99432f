#include "platform/cli/commands/schema/permission/SchemaPermissionChange.h"

#include <utility>

#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/SchemasApi.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/PrincipalOptions.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/exception/ParameterException.h"
#include "zri/PrincipalEnum.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::schema::permission {

using cli::artifact::api::SchemasApi;
namespace model = cli::artifact::model;

void SchemaPermissionChange::declareOptions(CommandOptions& options) {
    const std::string verb = permitted_ ? "Grants" : "Revokes";
    declareRequiredParameter(options, params_, "schema ZRI");
    options.flag("--read", read_).description(verb + " read access to the schema for a user, group or app");
    options.flag("--modify", modify_).description(verb + " modify access to the schema for a user, group or app");
    options.flag("--share", share_).description(verb + " share access to the schema for a user, group or app");
    declarePrincipalOptions(options, principals_, "schema", permitted_);
}

void SchemaPermissionChange::validate() const {
    principals_.requireOne();
    if (!read_ && !modify_ && !share_) {
        throw ParameterException("You must specify at least one of the permissions --read, --modify, --share");
    }
}

std::vector<SchemaPermissionChange::Permission> SchemaPermissionChange::selectedPermissions() const {
    std::vector<Permission> permissions;
    if (read_) permissions.push_back(Permission::READ);
    if (modify_) permissions.push_back(Permission::MODIFY);
    if (share_) permissions.push_back(Permission::SHARE);
    return permissions;
}

std::string SchemaPermissionChange::getCommaSeparatedPermissions(const std::vector<Permission>& permissions) {
    std::vector<std::string> words;
    for (const auto permission : permissions) words.push_back(base::text::toLower(base::text::enumText(permission)));
    return base::text::join(words, ", ");
}

std::string SchemaPermissionChange::executeVerbose(ExecutionContext& context) {
    validate();
    const std::string& schema = params_.at(0);
    (void)zri::ZRI::fromString(schema);  // a malformed name ends the command before any request
    const auto client = apiclient::restClient<apiclient::ArtifactClientFactory, SchemasApi>(context);
    const auto permissions = selectedPermissions();
    const std::string words = getCommaSeparatedPermissions(permissions);
    using Type = model::Principal::TypeEnum;
    const std::tuple<const std::vector<std::string>*, Type, zri::PrincipalEnum> principals[] = {
        {&principals_.groups, Type::GROUP, zri::PrincipalEnum::GROUP},
        {&principals_.users, Type::USER, zri::PrincipalEnum::USER},
        {&principals_.apps, Type::APP, zri::PrincipalEnum::APP}};
    for (const auto& entry : principals) {
        const Type type = std::get<1>(entry);
        const zri::PrincipalEnum kind = std::get<2>(entry);
        for (const auto& id : *std::get<0>(entry)) {
            model::UpdatePermissionRequest request;
            request.permissions = permissions;
            request.permitted = permitted_;
            request.principal = model::Principal{id, type};
            const std::string who = zri::getValueWithArticle(kind) + " " + id;
            try {
                SchemasApi::updateSchemaPermission(client, schema, request);
            } catch (const std::exception&) {
                const std::string message = std::string(permitted_ ? "Cannot grant " : "Cannot revoke ") + words +
                                            " access for " + who + " to the schema " + schema;
                catalog::DataCommandUtil::checkPermissions(message, std::current_exception(), schema);
            }
            context.console().printDefault(std::string(permitted_ ? "Granted " : "Revoked ") + words + " access for " +
                                           who + " to the schema " + context.console().format().formatZri(schema));
        }
    }
    return "";
}

}  // namespace ostrel::platform::cli::commands::schema::permission
