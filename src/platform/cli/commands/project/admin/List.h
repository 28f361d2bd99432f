#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"

namespace ostrel::platform::cli::commands::project::admin {

// "project admin list <project ZRI> [--type user|app]": the holders of the project's administrator role.
class List final : public JsonCommand {
public:
    using EntityType = aaa::project::management::model::RoleEntity::EntityTypeEnum;

    List() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Lists administrators in a project"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The resource name of each administrator, one a line.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<EntityType> type_;
};

}  // namespace ostrel::platform::cli::commands::project::admin
