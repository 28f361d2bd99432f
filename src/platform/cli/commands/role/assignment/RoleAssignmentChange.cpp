/*
 * Carries out the adding or removing of one role assignment. executeVerbose is the fixed sequence
 * for both: parse the two names, check their kinds, send the request, then fill the result line.
 * Add and Remove differ only in the request they send and in their line template.
 */
#include "platform/cli/commands/role/assignment/RoleAssignmentChange.h"

#include <set>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/RolesApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/validators/ZriResourceValidator.h"

namespace ostrel::platform::cli::commands::role::assignment {

using aaa::project::management::api::RolesApi;
using zri::PrincipalEnum;

namespace {

// The template with its two "%s" replaced by the texts, in order.
std::string filled(std::string text, const std::string& first, const std::string& second) {
    std::size_t at = 0;
    for (const auto* value : {&first, &second}) {
        at = text.find("%s", at);
        if (at == std::string::npos) break;
        // The search resumes behind the inserted text, so a "%s" inside a value is left alone. In
        // "Role %s has been added to %s" the first mark is at 5; a role text of 10 characters
        // moves the next search to 15.
        text.replace(at, 2, *value);
        at += value->size();
    }
    return text;
}

}  // namespace

void RoleAssignmentChange::declareOptions(CommandOptions& options) {
    // The order of these labels must match ROLE_ZRI_INDEX and MEMBER_ZRI_INDEX, by which
    // executeVerbose picks the values.
    declareRequiredParameters(options, params_, {"role ZRI", "entity ZRI"});
}

std::string RoleAssignmentChange::executeVerbose(ExecutionContext& context) {
    const std::string& role = params_.at(ROLE_ZRI_INDEX);
    const std::string& entity = params_.at(MEMBER_ZRI_INDEX);
    const zri::ZRI roleName = zri::ZRI::fromString(role);
    // Both texts are parsed before either kind is checked, so a malformed entity is reported ahead
    // of a role name of the wrong kind.
    const zri::ZRI entityName = zri::ZRI::fromString(entity);
    ZriResourceValidator::validateZriResource(roleName, std::set<PrincipalEnum>{PrincipalEnum::ROLE});
    ZriResourceValidator::validateZriResource(entityName, {PrincipalEnum::USER, PrincipalEnum::APP});
    // The result line is built only after send returns. As send returns nothing, a failed request
    // must throw to keep the success line from being printed.
    send(apiclient::restClient<apiclient::ProjectsClientFactory, RolesApi>(context), role, entity);
    const auto& format = context.console().format();
    return filled(doneTemplate(), format.formatZri(role), format.formatZri(entity));
}

void Add::send(const apiclient::RestClient& roles, const std::string& role, const std::string& entity) {
    RolesApi::addRoleEntity(roles, role, entity);
}

void Remove::send(const apiclient::RestClient& roles, const std::string& role, const std::string& entity) {
    RolesApi::deleteRoleEntity(roles, role, entity);
}

}  // namespace ostrel::platform::cli::commands::role::assignment
