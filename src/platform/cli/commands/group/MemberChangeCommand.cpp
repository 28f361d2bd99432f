/*
 * Carries out one membership change request: the options fill the ID lists, the group is resolved,
 * prepare runs once, and change is then called per ID with the principal's resource name. The
 * loop, the order and the printing stay here, while a derived command supplies the service calls
 * and the message text.
 */
#include "platform/cli/commands/group/MemberChangeCommand.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/group/management/api/GroupApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/PrincipalOptions.h"
#include "platform/cli/commands/group/GroupCommandGroup.h"
#include "platform/cli/commands/group/GroupPrincipals.h"

namespace ostrel::platform::cli::commands::group {

using zri::PrincipalEnum;

void MemberChangeCommand::declareOptions(CommandOptions& options) {
    options.mainParameter(params_).arity(1).required().placeholder("group ID").description("<group ID>");
    declareIdList(options, "--user", users_, "List of user IDs you want to " + what_);
    declareIdList(options, "--app", apps_, "List of application IDs you want to " + what_);
}

std::string MemberChangeCommand::executeVerbose(ExecutionContext& context) {
    GroupCommandGroup::validate(users_, apps_);
    // at(0) relies on declareOptions making the group ID a required parameter of arity 1.
    const GroupPrincipals principals(context, params_.at(0));
    const auto groups = apiclient::restClient<apiclient::GroupManagementClientFactory, api::GroupApi>(context);
    // Change only refers to the two locals above, so an override must not keep it beyond this
    // call.
    const Change group{principals, groups};
    prepare(context, group);
    const bool quiet = outputFormatIn(context) == OutputFormat::QUIET;
    const auto each = [&](PrincipalEnum kind, const std::vector<std::string>& ids) {
        // With users u1, u2 and app a1 the order is u1, u2, a1; if u2 throws, a1 is never tried.
        for (const auto& id : ids) {
            const std::string message = change(context, group, kind, id, principals.zriOf(kind, id));
            if (!quiet) context.output().line(message);
        }
    };
    each(PrincipalEnum::USER, users_);
    each(PrincipalEnum::APP, apps_);
    context.output().flush();
    // The messages have already gone out line by line, so no text is left to return.
    return "";
}

}  // namespace ostrel::platform::cli::commands::group
