#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/aaa/group/management/model/GroupRecords.h"
#include "platform/cli/commands/group/HolderList.h"

namespace ostrel::platform::cli::commands::group::member {

// "group member list <group ID> [--type]": the members of the group on the first answer page; the service filters
// by type.
class List final : public HolderList<aaa::group::management::model::GroupMember> {
public:
    List() : HolderList("The type of group members. <user|app|invite>") {}
    std::string getDescription() const override { return "Lists available members in a group"; }
    const Columns<aaa::group::management::model::GroupMember>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<aaa::group::management::model::GroupMember>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::group::member
