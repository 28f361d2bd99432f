#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/CsvCommand.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/Unscoped.h"

namespace ostrel::platform::cli::commands::resource::project {

// "resource project": the projects a resource belongs to. Homes of schemas are kept by the schema service, those of
// catalogs by the project-management service.
class ProjectCommandGroup final : public TableGroup {
public:
    ProjectCommandGroup();
};

// "resource project add <resource ZRI> <project ZRI>": the project becomes the home of the schema or catalog.
class Add final : public Unscoped<JsonCommand> {
public:
    std::string getDescription() const override { return "Sets the specified project as a home for the resource"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

// "resource project remove <resource ZRI> <project ZRI>": the resource loses its home project.
class Remove final : public Unscoped<TextCommand> {
public:
    std::string getDescription() const override { return "Removes the specified project as a home from the resource"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

// "resource project list <resource ZRI> [--relation r] [--cross-realm] [--limit n]": the projects the resource is
// related to, at most n (100 unless given).
class List final : public CsvCommand<aaa::project::management::model::ResourceProjectResponse> {
public:
    using ResourceProject = aaa::project::management::model::ResourceProjectResponse;

    static constexpr std::int32_t DEFAULT_LIMIT = 100;

    explicit List(std::int32_t limit = DEFAULT_LIMIT)
        : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}), limit_(limit) {}
    std::string getDescription() const override {
        return "Lists all projects a resource (catalog, schema) is related to";
    }
    const Columns<aaa::project::management::model::ResourceProjectResponse>& columns() const override;
    void listRows(ExecutionContext& context,
                  RowWriter<aaa::project::management::model::ResourceProjectResponse>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string resourceZri_;
    std::optional<std::string> relation_;
    bool includeCrossRealmProjects_ = false;
    std::int32_t limit_;
};

}  // namespace ostrel::platform::cli::commands::resource::project
