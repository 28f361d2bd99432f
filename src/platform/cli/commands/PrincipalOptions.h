#pragma once

#include <string>
#include <vector>

namespace ostrel::platform::cli {
class CommandOptions;
}  // namespace ostrel::platform::cli

namespace ostrel::platform::cli::commands {

// The IDs given with --user, --group and --app to a command that grants or revokes access to a resource.
struct PrincipalIds {
    std::vector<std::string> users;
    std::vector<std::string> groups;
    std::vector<std::string> apps;

    // A ParameterException "You must specify at least one of the parameters --user, --group or --app" when all
    // three are empty.
    void requireOne() const;
};

// Declares one option (--user, --app, --group) that takes a list of IDs: the arguments up to the next option, not split
// at commas, each refused when blank or when it is an option name.
void declareIdList(CommandOptions& options, const char* name, std::vector<std::string>& ids,
                   const std::string& description);

// Declares --user, --group and --app, each a space-separated list of IDs "that will be granted <resource> access"
// (`grant`) or "whose <resource> access will be revoked".
void declarePrincipalOptions(CommandOptions& options, PrincipalIds& ids, const std::string& resource, bool grant);

}  // namespace ostrel::platform::cli::commands
