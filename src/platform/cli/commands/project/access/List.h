#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"

namespace ostrel::platform::cli::commands::project::access {

// "project access list <project ZRI> [--policy P] [--limit N]": the members of the project, or those with the policy
// attached; at most --limit of them. Their details are the service's JSON passed through unchanged, and the cells are
// read from it (MemberData).
class List final : public CsvCommand<aaa::project::management::model::ProjectMember> {
public:
    static constexpr std::int32_t LIMIT = 500;

    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override {
        return "Lists all users, apps, and groups that have access to a project";
    }
    const Columns<aaa::project::management::model::ProjectMember>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<aaa::project::management::model::ProjectMember>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::string> policy_;
    std::int32_t limit_ = LIMIT;
};

}  // namespace ostrel::platform::cli::commands::project::access
