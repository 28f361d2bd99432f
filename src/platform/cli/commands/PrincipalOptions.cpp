#include "platform/cli/commands/PrincipalOptions.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/ParameterValueNotSupportedValidator.h"
#include "platform/cli/validators/RequiredFieldValidator.h"

namespace ostrel::platform::cli::commands {

void PrincipalIds::requireOne() const {
    if (users.empty() && groups.empty() && apps.empty()) {
        throw ParameterException("You must specify at least one of the parameters --user, --group or --app");
    }
}

void declareIdList(CommandOptions& options, const char* name, std::vector<std::string>& ids,
                   const std::string& description) {
    options.option(name, ids)
        .variableArity()
        .noSplit()
        .description(description)
        .validateWith<RequiredFieldValidator>()
        .validateWith<ParameterValueNotSupportedValidator>();
}

void declarePrincipalOptions(CommandOptions& options, PrincipalIds& ids, const std::string& resource, bool grant) {
    const std::string change =
        grant ? "that will be granted " + resource + " access" : "whose " + resource + " access will be revoked";
    const auto declare = [&](const char* name, std::vector<std::string>& target, const std::string& kind) {
        declareIdList(options, name, target, "Space-separated list of " + kind + " IDs " + change);
    };
    declare("--user", ids.users, "user");
    declare("--group", ids.groups, "group");
    declare("--app", ids.apps, "app");
}

}  // namespace ostrel::platform::cli::commands
