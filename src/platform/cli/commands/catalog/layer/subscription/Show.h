#pragma once

#include <string>

#include "platform/cli/JsonCommand.h"
#include "platform/data/client/model/SubscriptionConfiguration.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

// "catalog layer subscription show <subscription ZRI>".
class Show final : public JsonRecordCommand<data::client::model::SubscriptionConfiguration> {
public:
    using SubscriptionConfiguration = data::client::model::SubscriptionConfiguration;

    Show() : JsonRecordCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Shows the subscription details"; }
    SubscriptionConfiguration executeRecord(ExecutionContext& context) override;
    // The subscription as SubscriptionSerializer writes it.
    boost::json::object toJson(const SubscriptionConfiguration& subscription) const override;
    // "Details of the <ZRI> subscription:", then a labelled line per property the subscription has.
    std::string formatRecord(const SubscriptionConfiguration& subscription, const ConsoleFormatHelper& format) override;
    // The subscription's name.
    std::string formatRecordAsQuiet(const SubscriptionConfiguration& subscription) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string subscriptionZri_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
