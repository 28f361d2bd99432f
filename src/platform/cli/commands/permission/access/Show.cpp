/*
 * Fetches the filter attached to a realm or a role and prints it as text. executeJson picks the
 * service by the kind of the entity and returns the filter as JSON; formatJson passes that same
 * object to FilterBlock, using the strict statement rules.
 */
#include "platform/cli/commands/permission/access/Show.h"

#include <optional>
#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/aaa/project/management/api/RealmsApi.h"
#include "platform/cli/aaa/project/management/api/RolesApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/permission/access/FilterBlock.h"
#include "platform/cli/validators/ZriResourceValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::permission::access {

using aaa::project::management::api::RealmsApi;
using aaa::project::management::api::RolesApi;
using aaa::project::management::model::AccessFilter;

void Show::declareOptions(CommandOptions& options) {
    options.mainParameter(zris_).arity(1).required().placeholder("entity ZRI").description("<entity ZRI>");
}

boost::json::object Show::executeJson(ExecutionContext& context) {
    const zri::ZRI entity = zri::ZRI::fromString(zris_.at(ENTITY_ZRI_INDEX));
    std::optional<AccessFilter> answer;
    // The realm test comes first and the role test runs only if it fails, so one request at most
    // is sent, and none for another kind.
    if (ZriResourceValidator::validateZriResource(entity, zri::PrincipalEnum::REALM)) {
        const auto client = apiclient::restClient<apiclient::AuthorizationClientFactory, RealmsApi>(context);
        answer = RealmsApi::getRealmAccessFilter(client, entity.toString());
    } else if (ZriResourceValidator::validateZriResource(entity, zri::PrincipalEnum::ROLE)) {
        const auto client = apiclient::restClient<apiclient::AuthorizationClientFactory, RolesApi>(context);
        answer = RolesApi::getRoleAccessFilter(client, entity.toString());
    } else {
        throw std::invalid_argument("Invalid realm/role ZRI.");
    }
    // Both branches fill the same optional, so this one check covers realms and roles; an empty
    // answer becomes an error, not empty output.
    if (!answer) throw std::runtime_error("No access filter is attached to " + entity.toString());
    return toJSON(*answer);
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    // The lambda only adds the format to the callback's signature. It is used up within this call,
    // so capturing by reference is enough.
    return FilterBlock::render(FilterBlock::nodesOf(result, format, [&](const boost::json::array* statements) {
        return FilterBlock::attachedStatements(statements, format);
    }));
}

}  // namespace ostrel::platform::cli::commands::permission::access
