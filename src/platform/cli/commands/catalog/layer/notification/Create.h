#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/notification/model/NotificationRecords.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog::layer::notification {

// The identifier of a created notification subscription.
struct CreatedSubscription {
    std::string subscriptionId;
};
BOOST_DESCRIBE_STRUCT(CreatedSubscription, (), (subscriptionId))

// "catalog layer notification create <notification catalog ZRI> <notification stream layer ID>": subscribes the
// stream layer to the changes of the source layers; the notification API is looked up for the source catalog.
class Create final : public JsonRecordCommand<CreatedSubscription> {
public:
    Create() : JsonRecordCommand({.scope = ScopeFeature::OPTION}) {}
    static constexpr std::size_t CATALOG_ZRI_INDEX = 0;
    static constexpr std::size_t LAYER_ID_INDEX = 1;

    std::string getDescription() const override { return "Creates a subscription to layer changes notifications"; }
    CreatedSubscription executeRecord(ExecutionContext& context) override;
    boost::json::object toJson(const CreatedSubscription& created) const override { return toJSON(created); }
    // "Subscription <id> has been created".
    std::string formatRecord(const CreatedSubscription& created, const ConsoleFormatHelper& format) override;
    // The identifier.
    std::string formatRecordAsQuiet(const CreatedSubscription& created) override { return created.subscriptionId; }

    ostrel::platform::cli::notification::model::SubscribeRequest buildSubscribeRequest(
        const std::string& notificationCatalogZri, const std::string& streamLayerId) const;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catLayer_;
    std::optional<zri::ZRI> sourceCatalog_;
    std::vector<std::string> sourceLayers_;
    std::string subscriptionArea_ = "all";
    std::string subscriptionResultType_ = "full";
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::notification
