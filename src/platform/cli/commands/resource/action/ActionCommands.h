#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/ChildGroups.h"

namespace ostrel::platform::cli::commands::resource::action {

// The filter words of "resource action list".
enum class ResourceActionFilter { PROJECT_ENABLED, AVAILABLE_TO_LINK };

// "resource action list <type> <filter>": the actions of the resource type that a project may be granted
// ("project-enabled") or that a link availability may allow ("available-to-link"). The JSON result is the service's
// answer passed through unchanged, its members beside the actions, so the listing keeps the JSON object form.
class List final : public JsonCommand {
public:
    List() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override;
    boost::json::object executeJson(ExecutionContext& context) override;
    // The bold title, then the quiet text.
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // A line end before each action and one after the last.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

// "resource action": the actions of resource types.
using ActionCommandGroup = ListGroup<TableGroup, "Lists actions specific to a resource", List>;

}  // namespace ostrel::platform::cli::commands::resource::action
