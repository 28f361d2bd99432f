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

// Declares --user, --group and --app, each a space-separated list of IDs "that will be granted <resource> access"
// (`grant`) or "whose <resource> access will be revoked".
void declarePrincipalOptions(CommandOptions& options, PrincipalIds& ids, const std::string& resource, bool grant);

}  // namespace ostrel::platform::cli::commands
