#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/data/client/model/SubscriptionConfiguration.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

// "catalog layer subscription create <subscription name> <subscription type> <source catalog ZRI> <source layer ID>
// <destination catalog ZRI> <destination layer ID>": creates a layer subscription and prints its ZRI.
class Create final : public JsonCommand {
public:
    Create() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Creates a subscription to layer changes notifications"; }
    std::string getExtendedHelp() const override;
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

    data::client::model::WritableSubscriptionConfiguration prepareSubscriptionConfiguration() const;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> subscriptionParams_;
    std::optional<std::string> description_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
