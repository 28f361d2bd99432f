#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/commands/ChildGroups.h"

namespace ostrel::platform::cli::commands::role::assignment::entity {

// "role assignment entity list <role ZRI/role name> [--entity-type user|app]": the users and apps holding the role,
// or each role of that name in turn (an entity holding two of them is listed twice).
class List final : public CsvCommand<aaa::project::management::model::RoleEntity> {
public:
    using RoleEntity = aaa::project::management::model::RoleEntity;
    static constexpr const char* WAITING_WARNING =
        "Please wait while role assignment entity is fetched. This may take several minutes";

    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override { return "Lists entities with the given role in the realm"; }
    const Columns<RoleEntity>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<RoleEntity>& rows) override;
    // A user's first and last name joined by a blank, else the entity's name; empty without one.
    static std::string getEntityName(const RoleEntity& entity);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> roleNameOrZri_;
    std::optional<RoleEntity::EntityTypeEnum> entityType_;
};

// "role assignment entity".
using EntityCommandGroup = ListGroup<TableGroup, "Manages role entity assignments", List>;

}  // namespace ostrel::platform::cli::commands::role::assignment::entity
