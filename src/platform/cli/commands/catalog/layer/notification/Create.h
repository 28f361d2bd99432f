#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/notification/model/NotificationRecords.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog::layer::notification {

// "catalog layer notification create <notification catalog ZRI> <notification stream layer ID>": subscribes the
// stream layer to the changes of the source layers; the notification API is looked up for the source catalog.
class Create final : public JsonCommand {
public:
    Create() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    static constexpr std::size_t CATALOG_ZRI_INDEX = 0;
    static constexpr std::size_t LAYER_ID_INDEX = 1;
    static constexpr const char* SUBSCRIPTION_ID_KEY = "subscriptionId";

    std::string getDescription() const override { return "Creates a subscription to layer changes notifications"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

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
