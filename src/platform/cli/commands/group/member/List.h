#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/group/management/model/GroupRecords.h"
#include "platform/cli/commands/group/member/MemberType.h"

namespace ostrel::platform::cli::commands::group::member {

// "group member list <group ID> [--type]": the members of the group on the first answer page; the service filters
// by type.
class List final : public CsvCommand<aaa::group::management::model::GroupMember> {
public:
    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override { return "Lists available members in a group"; }
    const Columns<aaa::group::management::model::GroupMember>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<aaa::group::management::model::GroupMember>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<MemberType> type_;
};

}  // namespace ostrel::platform::cli::commands::group::member
