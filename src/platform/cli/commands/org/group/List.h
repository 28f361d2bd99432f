#pragma once

#include <string>

#include "platform/cli/CommandGroup.h"
#include "platform/cli/CsvCommand.h"

namespace ostrel::platform::cli::commands::org::group {

// One group as listed; `admins` is the text of its administrators (with --admin).
struct GroupOutput {
    std::string groupId;
    std::string groupZri;
    std::string groupName;
    std::string groupDescription;
    std::string admins;
};

// "org group".
class GroupCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Lists groups"; }
    CommandMap createChildCommands() override;
};

// "org group list [--admin --csv]": every group of the realm, with --admin the administrators of each, looked up on
// a pool of workers and joined in the listing's order.
class List final : public CsvCommand<GroupOutput> {
public:
    static constexpr const char* GROUP_ADMIN_ROLE_NAME = "GroupAdmin";

    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .csv = true}) {}
    std::string getDescription() const override { return "Lists all groups of the organization"; }
    void prepare(ExecutionContext& context) override;
    const Columns<GroupOutput>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<GroupOutput>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    bool admin_ = false;
    bool csv_ = false;
};

}  // namespace ostrel::platform::cli::commands::org::group
