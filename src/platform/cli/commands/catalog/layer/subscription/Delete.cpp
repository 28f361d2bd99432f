#include "platform/cli/commands/catalog/layer/subscription/Delete.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/layer/subscription/SubscriptionParameter.h"
#include "platform/cli/commands/catalog/layer/subscription/SubscriptionWait.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

void Delete::declareOptions(CommandOptions& options) {
    declareSubscriptionZri(options, subscriptionZri_);
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const zri::ZRI subscription = zri::ZRI::fromString(subscriptionZri_);
    auto admin = DataClientSettingsHelper::adminApi(context);
    awaitSubscriptionResult(admin->unsubscribe(subscription), "Failed to delete subscription");
    return "Subscription " + context.console().format().formatZri(subscription) + " has been deleted";
}

std::string Delete::formatVerboseAsQuiet(const std::string&) {
    return subscriptionZri_;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
