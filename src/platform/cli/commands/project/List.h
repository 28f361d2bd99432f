#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/project/management/model/ProjectRecords.h"

namespace ostrel::platform::cli::commands::project {

// "project list [filter]": the projects of the signed-in identity (one page of --limit) whose resource name, name or
// description contains the filter.
class List final : public CsvCommand<aaa::project::management::model::ProjectResponse> {
public:
    static constexpr std::int32_t LIMIT = 100;

    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override { return "Lists available projects"; }
    const Columns<aaa::project::management::model::ProjectResponse>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<aaa::project::management::model::ProjectResponse>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> filter_;
    std::int32_t limit_ = LIMIT;
};

}  // namespace ostrel::platform::cli::commands::project
