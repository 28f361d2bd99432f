#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"

namespace ostrel::platform::cli::commands::project::admin {

// "project admin list <project ZRI> [--type user|app]": the holders of the project's administrator role. Their
// details are the service's JSON passed through unchanged, and the cells are read from it.
class List final : public CsvCommand<aaa::project::management::model::RoleEntity> {
public:
    using EntityType = aaa::project::management::model::RoleEntity::EntityTypeEnum;

    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override { return "Lists administrators in a project"; }
    const Columns<aaa::project::management::model::RoleEntity>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<aaa::project::management::model::RoleEntity>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<EntityType> type_;
};

}  // namespace ostrel::platform::cli::commands::project::admin
