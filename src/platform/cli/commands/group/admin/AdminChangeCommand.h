#pragma once

#include <optional>
#include <string>

#include "platform/cli/commands/group/MemberChangeCommand.h"

namespace ostrel::platform::cli::commands::group::admin {

// An add or remove command on the group's administrator role: the role is looked up before the first change.
class AdminChangeCommand : public MemberChangeCommand {
public:
    using MemberChangeCommand::MemberChangeCommand;

protected:
    void prepare(ExecutionContext& context, const Change& group) override;
    // The role's resource name and a client of its holders.
    const std::string& role() const { return *role_; }
    const apiclient::RestClient& roles() const { return *roles_; }

private:
    std::optional<std::string> role_;
    std::optional<apiclient::RestClient> roles_;
};

}  // namespace ostrel::platform::cli::commands::group::admin
