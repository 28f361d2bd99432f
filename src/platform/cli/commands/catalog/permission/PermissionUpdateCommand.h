#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/auth/Action.h"
#include "platform/cli/commands/PrincipalOptions.h"
#include "zri/PrincipalEnum.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog::permission {

// What grant and revoke share: the catalog, the entity options and action flags, the order of the entities
// (groups, then users, then apps), the success line and the mapping of a failure.
class PermissionUpdateCommand : public TextCommand {
public:
    // Validates, checks that the catalog exists and changes the permissions of each entity in turn; the first
    // failing entity ends the command. Prints one line per entity; gives "".
    std::string executeVerbose(ExecutionContext& context) final;

protected:
    enum class Change { GRANT, REVOKE };

    explicit PermissionUpdateCommand(Change change) : change_(change) {}

    void declareOptions(CommandOptions& options) override;
    // The rules between options; ParameterException before any remote call.
    virtual void validate(ExecutionContext& context) = 0;
    // The actions chosen by the flags, in order.
    virtual std::vector<auth::Action> chosenActions() const = 0;
    // Changes the permissions of one entity. `catalog` is the resource name as typed, `parsed` its parsed form.
    virtual void changePermissions(ExecutionContext& context, const std::string& catalog, const zri::ZRI& parsed,
                                   const std::string& entityId, const std::vector<auth::Action>& actions,
                                   zri::PrincipalEnum kind) = 0;

    void printSuccessMessage(ExecutionContext& context, const std::string& catalog, const std::string& entityId,
                             const std::vector<auth::Action>& actions, zri::PrincipalEnum kind) const;
    bool anyActionFlag() const { return read_ || write_ || manage_ || share_; }
    // The actions of the flags in order: read, write, manage (with share), share.
    std::vector<auth::Action> flaggedActions() const;

    // Runs `task` once per action, the actions concurrently (the calling thread takes the last one); waits for all,
    // then rethrows the first failure in the order of the actions.
    static void forEachActionInParallel(const std::vector<auth::Action>& actions,
                                        const std::function<void(auth::Action)>& task);
    // Adds (grant) or removes (revoke) each action's grant of the entity on the catalog and on its ":*" name through
    // the grants interface, the actions concurrently.
    void changeGrants(ExecutionContext& context, const std::string& catalog, const std::string& entityId,
                      const std::vector<auth::Action>& actions, zri::PrincipalEnum kind) const;

    std::vector<std::string> catalog_;
    bool read_ = false;
    bool write_ = false;
    bool manage_ = false;
    bool share_ = false;
    PrincipalIds entities_;
    bool crossRealm_ = false;

private:
    Change change_;
};

}  // namespace ostrel::platform::cli::commands::catalog::permission
