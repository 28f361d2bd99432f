#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::map::project {

// "map project show <project ZRI>" (hidden): the listed map project whose resource name is the one given; none
// listed fails as not found.
class Show final : public JsonCommand {
public:
    Show() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Show map project details"; }
    bool hidden() const override { return true; }
    boost::json::object executeJson(ExecutionContext& context) override;
    // The title, the detail lines and the resource table.
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The project's configuration name.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

    // One bold-labelled line (25 wide) per detail that the status holds.
    static std::string formatProjectDetails(const boost::json::object& status, const ConsoleFormatHelper& format);
    // "Resources: " and the table of format, zri and phases.
    static std::string formatResourceReferences(const boost::json::array& resources, const ConsoleFormatHelper& format);
    // The width of the zri column: the longest resource name of a resource value plus 10.
    static int getMaxResourceZriLength(const boost::json::array& resources);
    // The text without "[", "]", double quotes and backslashes.
    static std::string formatEnums(const std::string& text);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::map::project
