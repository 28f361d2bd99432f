#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/notification/model/NotificationRecords.h"

namespace ostrel::platform::cli::commands::catalog::layer::notification {

// The subscription identifiers a delete was asked for; "all" stands for every subscription of the layer.
struct DeletedSubscriptions {
    std::vector<std::string> subscriptionIds;
};
BOOST_DESCRIBE_STRUCT(DeletedSubscriptions, (), (subscriptionIds))

// "catalog layer notification delete <notification catalog ZRI> <notification stream layer ID>": deletes all
// subscriptions of the stream layer, or the named ones.
class Delete final : public JsonRecordCommand<DeletedSubscriptions> {
public:
    Delete() : JsonRecordCommand({.scope = ScopeFeature::OPTION}) {}
    static constexpr std::size_t CATALOG_ZRI_INDEX = 0;
    static constexpr std::size_t LAYER_ID_INDEX = 1;
    static constexpr const char* DEFAULT_DELETION_TYPE = "all";

    std::string getDescription() const override { return "Deletes a subscription to layer changes notifications"; }
    DeletedSubscriptions executeRecord(ExecutionContext& context) override;
    boost::json::object toJson(const DeletedSubscriptions& deleted) const override { return toJSON(deleted); }
    // "All subscriptions have been deleted", or the identifiers that were.
    std::string formatRecord(const DeletedSubscriptions& deleted, const ConsoleFormatHelper& format) override;
    // The identifiers separated by blanks.
    std::string formatRecordAsQuiet(const DeletedSubscriptions& deleted) override;

    static ostrel::platform::cli::notification::model::DeleteRequest buildDeleteRequest(
        const std::vector<std::string>& subscriptionIds);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catLayer_;
    std::vector<std::string> subscriptionIds_{DEFAULT_DELETION_TYPE};
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::notification
