#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::app {

// "app create <app name>": a new app, with app creation switched on when asked.
class Create final : public JsonCommand {
public:
    Create() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Creates an application"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    // "Application <zri> has been created".
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The new app's resource name.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::string> description_;
    bool appCreationEnabled_ = false;
};

}  // namespace ostrel::platform::cli::commands::app
