#pragma once

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::service {

// "service list": the registered services, as {"services": [...]}.
class List final : public JsonCommand {
public:
    static constexpr const char* SERVICES_FIELD = "services";

    List() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Displays list of available services"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    // The bold header (name 50, version 15, ZRI 66 wide), one line per service, then the hint when there is one.
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The resource names, one a line.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

}  // namespace ostrel::platform::cli::commands::service
