#include "platform/cli/commands/catalog/layer/subscription/Delete.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/layer/subscription/SubscriptionWait.h"
#include "platform/cli/validators/ZriValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

void Delete::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(subscriptionZri_)
        .arity(1)
        .required()
        .validateWith<ZriValidator>()
        .placeholder("subscription ZRI");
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
