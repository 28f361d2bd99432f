#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/group/management/model/GrantRecords.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/TwoWayCommand.h"

namespace ostrel::platform::cli::commands::app::manager {

// "app manager": the users, groups and apps that hold read, write and manage on an app.
class ManagerCommandGroup final : public TableGroup {
public:
    ManagerCommandGroup();
};

// "app manager add|remove <app ZRI> --group ... --user ... --app ... [--share]": grants or revokes the manager
// actions, groups first, then users, then apps; the first failure ends the command.
class ManagerChange final : public TwoWayCommand {
public:
    explicit ManagerChange(bool remove)
        : TwoWayCommand(remove, "Adds manager permissions to an application",
                        "Revokes manager permissions to an application") {}
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> applicationZri_;
    std::vector<std::string> users_;
    std::vector<std::string> groups_;
    std::vector<std::string> apps_;
    bool share_ = false;
};

// "app manager list <app ZRI>": the entities of the first page of grants that hold manage on the app.
class List final : public ReadFirstCsvCommand<aaa::group::management::model::EntityGrant> {
public:
    using Grant = aaa::group::management::model::EntityGrant;

public:
    static constexpr int LIMIT = 100;
    static constexpr int PAD = 5;

    List() : ReadFirstCsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override { return "Displays list of permissions (granted to the current app)"; }
    // Reads the rows: the widths of the columns follow them.
    Listing readListing(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> applicationZri_;
    std::optional<std::string> type_;
    int limit_ = LIMIT;
};

}  // namespace ostrel::platform::cli::commands::app::manager
