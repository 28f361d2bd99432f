#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/notification/model/NotificationRecords.h"

namespace ostrel::platform::cli::commands::catalog::layer::notification {

// "catalog layer notification delete <notification catalog ZRI> <notification stream layer ID>": deletes all
// subscriptions of the stream layer, or the named ones.
class Delete final : public JsonCommand {
public:
    Delete() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    static constexpr std::size_t CATALOG_ZRI_INDEX = 0;
    static constexpr std::size_t LAYER_ID_INDEX = 1;
    static constexpr const char* DEFAULT_DELETION_TYPE = "all";
    static constexpr const char* SUBSCRIPTION_IDS_KEY = "subscriptionIds";

    std::string getDescription() const override { return "Deletes a subscription to layer changes notifications"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

    static ostrel::platform::cli::notification::model::DeleteRequest buildDeleteRequest(
        const std::vector<std::string>& subscriptionIds);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catLayer_;
    std::vector<std::string> subscriptionIds_{DEFAULT_DELETION_TYPE};
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::notification
