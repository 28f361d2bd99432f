#include "platform/cli/commands/catalog/layer/subscription/Create.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/layer/subscription/SubscriptionWait.h"
#include "platform/cli/enums/SubscriptionType.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "platform/cli/validators/SubscriptionTypeValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

namespace model = data::client::model;

void Create::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(subscriptionParams_)
        .arity(6)
        .required()
        .validateWith<RequiredFieldValidator>()
        .description(
            "<subscription name> <subscription type> <source catalog ZRI> <source layer ID> <destination catalog "
            "ZRI> <destination layer ID>");
    options.option("--description", description_).description("Detailed description of the subscription");
}

std::string Create::getExtendedHelp() const {
    return std::string("Creates a subscription to layer changes notifications") + base::LINE_SEPARATOR +
           "Possible values for subscription type are <transaction|feature|change>";
}

model::WritableSubscriptionConfiguration Create::prepareSubscriptionConfiguration() const {
    const auto& type = enums::SubscriptionType::fromString(subscriptionParams_.at(1)).type();
    auto builder = model::WritableSubscriptionConfiguration::builder();
    builder.withSubscriptionName(subscriptionParams_.at(0))
        .withSourceCatalog(zri::ZRI::fromString(subscriptionParams_.at(2)))
        .withSourceLayer(subscriptionParams_.at(3))
        .withDestinationCatalog(zri::ZRI::fromString(subscriptionParams_.at(4)))
        .withDestinationLayer(subscriptionParams_.at(5))
        .withInteractiveMapSubscription(
            model::InteractiveMapSubscriptionConfiguration::Builder().withInteractiveMapSubscriptionType(type).build());
    if (description_) builder.withDescription(*description_);
    return builder.build();
}

CreatedResource Create::executeRecord(ExecutionContext& context) {
    auto admin = DataClientSettingsHelper::adminApi(context);
    // The type word is checked here, while the command runs (exit 3), not while the command line is read.
    SubscriptionTypeValidator().validate("", subscriptionParams_.at(1));
    const auto configuration = prepareSubscriptionConfiguration();
    // A name that breaks the identifier rule fails inside subscribe, before any request, and travels unwrapped.
    auto pending = admin->subscribe(configuration);
    const zri::ZRI created = awaitSubscriptionResult(pending, "Failed to create subscription");
    return {created.toString()};
}

std::string Create::formatRecord(const CreatedResource& created, const ConsoleFormatHelper& format) {
    return "Subscription " + format.formatZri(created.zri) + " has been created";
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
