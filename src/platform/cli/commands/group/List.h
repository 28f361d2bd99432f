#pragma once

#include <optional>
#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/group/management/model/GroupRecords.h"

namespace ostrel::platform::cli::commands::group {

// "group list [filter]": the caller's groups of the first answer page whose name or ID holds the filter.
class List final : public CsvCommand<aaa::group::management::model::Group> {
public:
    using Group = aaa::group::management::model::Group;

    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override { return "Lists available groups"; }
    std::string getExtendedHelp() const override;
    const Columns<Group>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Group>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> filter_;
};

}  // namespace ostrel::platform::cli::commands::group
