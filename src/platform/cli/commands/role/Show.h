/*
 * Declares a command that takes a single role name and prints one row for each permission of that
 * role. The OneParameter base keeps the typed name, which listRows reads back as params_, and
 * columns gives the layout for the rows that listRows adds.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"
#include "platform/cli/commands/OneParameter.h"

namespace ostrel::platform::cli::commands::role {

// "role show <role ZRI>": the permissions the role grants, in the service's order.
class Show final : public OneParameter<CsvCommand<aaa::project::management::model::ActivePermission>> {
public:
    using ActivePermission = aaa::project::management::model::ActivePermission;

    Show() : OneParameter({.scope = ScopeFeature::NULL_SCOPE, .json = true}, "role ZRI") {}
    std::string getDescription() const override { return "Shows details of the role"; }
    const Columns<ActivePermission>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<ActivePermission>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::role
