#pragma once

#include <string>

#include "platform/cli/commands/Hidden.h"

namespace ostrel::platform::cli::commands::map::project {

// "map project list [filter]" (hidden): the map projects the run can see, as {"items": [...]}, kept when the filter is
// empty or part of a project's resource name or name. Each row is the project's JSON as MapProjects::list gives it
// (the service's configuration passed through unchanged), and the cells are read from it.
class List final : public HiddenList<boost::json::object> {
public:
    static constexpr const char* ITEMS_KEY = "items";

    std::string getDescription() const override { return "List map projects"; }
    const Columns<boost::json::object>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<boost::json::object>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string filter_;
};

}  // namespace ostrel::platform::cli::commands::map::project
