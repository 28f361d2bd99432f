#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/catalog/CreatedResource.h"
#include "platform/data/client/model/SubscriptionConfiguration.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

// "catalog layer subscription create <subscription name> <subscription type> <source catalog ZRI> <source layer ID>
// <destination catalog ZRI> <destination layer ID>": creates a layer subscription and prints its ZRI.
class Create final : public JsonRecordCommand<CreatedResource> {
public:
    Create() : JsonRecordCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Creates a subscription to layer changes notifications"; }
    std::string getExtendedHelp() const override;
    CreatedResource executeRecord(ExecutionContext& context) override;
    boost::json::object toJson(const CreatedResource& created) const override { return toJSON(created); }
    // "Subscription <zri> has been created".
    std::string formatRecord(const CreatedResource& created, const ConsoleFormatHelper& format) override;
    // The resource name.
    std::string formatRecordAsQuiet(const CreatedResource& created) override { return created.zri; }

    data::client::model::WritableSubscriptionConfiguration prepareSubscriptionConfiguration() const;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> subscriptionParams_;
    std::optional<std::string> description_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
