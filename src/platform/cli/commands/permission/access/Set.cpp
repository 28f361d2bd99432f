/*
 * Attaches a filter to a realm and reports the outcome. executeJson parses both arguments, checks
 * the entity, sends the request and returns the answered filter as JSON, while formatJson builds
 * its sentence from the arguments kept in zris_.
 */
#include "platform/cli/commands/permission/access/Set.h"

#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/aaa/project/management/api/RealmsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/validators/ZriResourceValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::permission::access {

using aaa::project::management::api::RealmsApi;
using aaa::project::management::model::AccessFilterIdentifier;

void Set::declareOptions(CommandOptions& options) {
    // The arity of 2 is what gives zris_ an entry at FILTER_ZRI_INDEX for the methods below.
    options.mainParameter(zris_)
        .arity(2)
        .required()
        .placeholder("entity ZRI> <filter ZRI")
        .description("<entity ZRI> <filter ZRI>");
}

boost::json::object Set::executeJson(ExecutionContext& context) {
    const zri::ZRI entity = zri::ZRI::fromString(zris_.at(ENTITY_ZRI_INDEX));
    const zri::ZRI filter = zri::ZRI::fromString(zris_.at(FILTER_ZRI_INDEX));
    // Checked before the client is built, so an entity that is not a realm sends no request.
    if (!ZriResourceValidator::validateZriResource(entity, zri::PrincipalEnum::REALM)) {
        throw std::invalid_argument("Invalid realm ZRI.");
    }
    const auto client = apiclient::restClient<apiclient::AuthorizationClientFactory, RealmsApi>(context);
    const auto answer =
        RealmsApi::attachRealmAccessFilter(client, entity.toString(), AccessFilterIdentifier{filter.toString()});
    if (!answer) throw std::runtime_error("The service answered without the access filter of " + entity.toString());
    return toJSON(*answer);
}

// The result is ignored: the message repeats both ZRIs as typed, whereas the quiet form prints the
// one the service answered.
std::string Set::formatJson(const boost::json::object&, const ConsoleFormatHelper& format) {
    return "The access filter " + format.formatZri(zris_.at(FILTER_ZRI_INDEX)) + " has been set for the " +
           format.formatZri(zris_.at(ENTITY_ZRI_INDEX)) + " realm";
}

}  // namespace ostrel::platform::cli::commands::permission::access
