#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::app {

// "app show <app ZRI>": the app, whether its trusted domains are on, and its roles as a member of its realm.
class Show final : public JsonCommand {
public:
    static constexpr int LABEL_WIDTH = 25;

    Show() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override {
        return "Shows app details (such as ID, name, description, status, roles)";
    }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The app's name.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::app
