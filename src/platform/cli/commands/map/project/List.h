#pragma once

#include <string>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::map::project {

// "map project list [filter]" (hidden): the map projects the run can see, as {"items": [...]}, kept when the filter is
// empty or part of a project's resource name or name.
class List final : public JsonCommand {
public:
    static constexpr const char* ITEMS_KEY = "items";

    List() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "List map projects"; }
    bool hidden() const override { return true; }
    boost::json::object executeJson(ExecutionContext& context) override;
    // The bold titles ZRI, name and description, one line per project, then the hint when there is one.
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The project resource names, one a line.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;
    // The width of the name column: the longest configuration name plus 5.
    static int getProjectNameLength(const boost::json::array& items);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string filter_;
};

}  // namespace ostrel::platform::cli::commands::map::project
