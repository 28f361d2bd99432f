#pragma once

#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"

namespace ostrel::platform::cli::commands::role {

// "role show <role ZRI>": the permissions the role grants, in the service's order.
class Show final : public CsvCommand<aaa::project::management::model::ActivePermission> {
public:
    using ActivePermission = aaa::project::management::model::ActivePermission;

    Show() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override { return "Shows details of the role"; }
    const Columns<ActivePermission>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<ActivePermission>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> roleZri_;
};

}  // namespace ostrel::platform::cli::commands::role
