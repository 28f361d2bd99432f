#pragma once

#include <optional>
#include <string>

#include "platform/cli/commands/group/MemberChangeCommand.h"

namespace ostrel::platform::cli::commands::group::admin {

// "group admin add <group ID> --user ... --app ...": gives the users (made members first) and the apps the group's
// administrator role. "group admin remove <group ID> --user ... --app ... [--membership]": takes the role from them,
// and with --membership their membership too. The role is looked up before the first change.
class AdminChange final : public MemberChangeCommand {
public:
    explicit AdminChange(bool remove)
        : MemberChangeCommand(remove ? "remove from a group administrators, separated by space"
                                     : "add to a group as administrators, separated by space"),
          remove_(remove) {}
    std::string getDescription() const override {
        return remove_ ? "Removes administrator role of a member of a group"
                       : "Adds a member as administrator to a group";
    }

protected:
    void declareOptions(CommandOptions& options) override;
    void prepare(ExecutionContext& context, const Change& group) override;
    std::string change(ExecutionContext& context, const Change& group, zri::PrincipalEnum kind, const std::string& id,
                       const std::string& zri) override;

private:
    const bool remove_;
    bool membership_ = false;
    // The role's resource name and a client of its holders.
    std::optional<std::string> role_;
    std::optional<apiclient::RestClient> roles_;
};

}  // namespace ostrel::platform::cli::commands::group::admin
