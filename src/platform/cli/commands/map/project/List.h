#pragma once

#include <string>

#include "platform/cli/CsvCommand.h"

namespace ostrel::platform::cli::commands::map::project {

// "map project list [filter]" (hidden): the map projects the run can see, as {"items": [...]}, kept when the filter is
// empty or part of a project's resource name or name. Each row is the project's JSON as MapProjects::list gives it
// (the service's configuration passed through unchanged), and the cells are read from it.
class List final : public CsvCommand<boost::json::object> {
public:
    static constexpr const char* ITEMS_KEY = "items";

    List() : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}) {}
    std::string getDescription() const override { return "List map projects"; }
    bool hidden() const override { return true; }
    const Columns<boost::json::object>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<boost::json::object>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string filter_;
};

}  // namespace ostrel::platform::cli::commands::map::project
