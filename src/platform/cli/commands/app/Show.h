#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/OneParameter.h"

namespace ostrel::platform::cli::commands::app {

// "app show <app ZRI>": the app, whether its trusted domains are on, and its roles as a member of its realm.
class Show final : public OneParameter<JsonCommand> {
public:
    static constexpr int LABEL_WIDTH = 25;

    Show() : OneParameter({.scope = ScopeFeature::NULL_SCOPE}, "app ZRI") {}
    std::string getDescription() const override {
        return "Shows app details (such as ID, name, description, status, roles)";
    }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The app's name.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;
};

}  // namespace ostrel::platform::cli::commands::app
