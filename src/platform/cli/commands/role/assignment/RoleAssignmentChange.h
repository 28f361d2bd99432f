#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"

namespace ostrel::platform::cli::apiclient {
class RestClient;
}

namespace ostrel::platform::cli::commands::role::assignment {

// A change of one role assignment, "<role ZRI> <entity ZRI>": both names are checked before the one request is sent
// with them as typed, and the result is one line naming both.
class RoleAssignmentChange : public TextCommand {
public:
    static constexpr std::size_t ROLE_ZRI_INDEX = 0;
    static constexpr std::size_t MEMBER_ZRI_INDEX = 1;

    RoleAssignmentChange() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string executeVerbose(ExecutionContext& context) final;

protected:
    void declareOptions(CommandOptions& options) final;
    // Sends the change's request.
    virtual void send(const apiclient::RestClient& roles, const std::string& role, const std::string& entity) = 0;
    // The line of a done change, "%s" the role, then the entity.
    virtual const char* doneTemplate() const = 0;

private:
    std::vector<std::string> params_;
};

// "role assignment add <role ZRI> <entity ZRI>".
class Add final : public RoleAssignmentChange {
public:
    static constexpr const char* ROLE_ADDED_TEMPLATE = "Role %s has been added to %s";
    std::string getDescription() const override { return "Assigns the role to a user or application"; }

protected:
    void send(const apiclient::RestClient& roles, const std::string& role, const std::string& entity) override;
    const char* doneTemplate() const override { return ROLE_ADDED_TEMPLATE; }
};

// "role assignment remove <role ZRI> <entity ZRI>".
class Remove final : public RoleAssignmentChange {
public:
    static constexpr const char* ROLE_REVOKE_TEMPLATE = "Role %s has been revoked from %s";
    std::string getDescription() const override { return "Revokes the role assignment from a user or application"; }

protected:
    void send(const apiclient::RestClient& roles, const std::string& role, const std::string& entity) override;
    const char* doneTemplate() const override { return ROLE_REVOKE_TEMPLATE; }
};

}  // namespace ostrel::platform::cli::commands::role::assignment
