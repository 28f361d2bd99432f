#pragma once

#include <string>
#include <vector>

#include "platform/cli/aaa/project/management/model/RoleRecords.h"
#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli {
class CommandOptions;
class ExecutionContext;
}  // namespace ostrel::platform::cli

namespace ostrel::platform::cli::apiclient {
class RestClient;
}

namespace ostrel::platform::cli::commands::project::admin {

// "project admin": the identities that hold the project's administrator role.
class AdminProject final : public TableGroup {
public:
    static constexpr const char* PROJECT_ADMIN_ROLE_NAME = "ProjectAdmin";
    static constexpr const char* NO_ADMIN_ROLE = "No admin role found for the project";

    AdminProject();

    // Fails with "At least one of --user, --app must be provided" when both lists are empty.
    static void validate(const std::vector<std::string>& users, const std::vector<std::string>& apps);
    // The project's administrator role among the signed-in identity's roles (a RolesApi client), every page read;
    // fails with NO_ADMIN_ROLE when none matches.
    static aaa::project::management::model::Role findMyAdminRole(const apiclient::RestClient& roles,
                                                                 const std::string& project);
    // The administrator role among the roles of the project, every page read; fails with NO_ADMIN_ROLE.
    static aaa::project::management::model::Role findProjectAdminRole(const apiclient::RestClient& roles,
                                                                      const std::string& project);
};

// The options that add and remove share: the project and the identities.
struct AdminIdentities {
    std::vector<std::string> params;
    std::vector<std::string> users;
    std::vector<std::string> apps;

    void declare(CommandOptions& options, const std::string& userText, const std::string& appText);
    // The project's resource name and the identities, each as (id as typed, resource name, is an app), users first.
    struct Identity {
        std::string id;
        std::string zri;
        bool app;
    };
    std::vector<Identity> resolve(ExecutionContext& context) const;
};

}  // namespace ostrel::platform::cli::commands::project::admin
