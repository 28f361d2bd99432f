#pragma once

#include <optional>
#include <string>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::api {

// "api get <resource ZRI>" (hidden): the APIs of one resource, with a token for the run's scope.
class Get final : public JsonScopedCommand {
public:
    std::string getDescription() const override { return "Shows the list of services for a given resource"; }
    bool hidden() const override { return true; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result) override;
    // "api version baseURL" and a line end per entry.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string resource_;
    std::optional<ConsoleFormatHelper> format_;
};

}  // namespace ostrel::platform::cli::commands::api
