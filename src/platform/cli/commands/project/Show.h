#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/OneParameter.h"

namespace ostrel::platform::cli::commands::project {

// "project show <project ZRI>": the project with its scope access and default policies of new members.
class Show final : public OneParameter<JsonCommand> {
public:
    Show() : OneParameter({.scope = ScopeFeature::NULL_SCOPE}, "project ZRI") {}
    std::string getDescription() const override { return "Shows the details of a project"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The project's name.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;
};

}  // namespace ostrel::platform::cli::commands::project
