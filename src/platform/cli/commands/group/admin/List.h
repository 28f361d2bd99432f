#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/aaa/group/management/model/GroupRecords.h"
#include "platform/cli/commands/group/HolderList.h"

namespace ostrel::platform::cli::commands::group::admin {

// "group admin list <group ID> [--type]": the holders of the group's administrator role on the first answer page,
// of the given type only when --type is given.
class List final : public HolderList<aaa::group::management::model::RoleEntity> {
public:
    List() : HolderList("The type of group administrator. <user|app>") {}
    std::string getDescription() const override { return "Lists administrators in a group"; }
    const Columns<aaa::group::management::model::RoleEntity>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<aaa::group::management::model::RoleEntity>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::group::admin
