#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/Unscoped.h"
#include "platform/cli/commands/app/AppProperties.h"

namespace ostrel::platform::cli::commands::app {

// "app update <app ZRI>": changes the name and description (only those given), then the app-creation and
// trusted-domains switches when asked.
class Update final : public Unscoped<JsonCommand> {
public:
    std::string getDescription() const override { return "Updates an application"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    // "Application <zri> has been updated".
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // Nothing.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    std::optional<bool> appCreationEnabled_;
    std::optional<TrustedDomainsStatus> trustedDomains_;
};

}  // namespace ostrel::platform::cli::commands::app
