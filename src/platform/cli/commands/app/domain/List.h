#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::app::domain {

// "app domain list <app ZRI>": every trusted domain of the app, all pages.
class List final : public JsonCommand {
public:
    static constexpr const char* TRUSTED_DOMAINS = "trustedDomains";

    List() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override {
        return "Retrieves a list of trusted domains associated with an application";
    }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> appZri_;
};

}  // namespace ostrel::platform::cli::commands::app::domain
