#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::map::project::process {

// "map project process list <project ZRI> [filter]" (hidden): the project's processes kept by the filter, and the
// metadata of every process it offers, as {"processes": [...], "metadata": [...]}.
class List final : public JsonCommand {
public:
    List() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "List map project processes"; }
    bool hidden() const override { return true; }
    boost::json::object executeJson(ExecutionContext& context) override;
    // The bold titles process, state and nextAction, one line per process, then the hint when there is one.
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The process ids, one a line.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::map::project::process
