/*
 * Fetches one subscription by its ZRI and renders it as labelled text, as JSON or, in quiet mode,
 * as its bare name. executeRecord() obtains the record, and the formatting methods work from that
 * record alone, without further requests. The text form goes through propertyLines(), which
 * decides the order of the lines and which values count as absent.
 */
#include "platform/cli/commands/catalog/layer/subscription/Show.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/LineSeparator.h"
#include "base/json/DateTimeText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/layer/subscription/SubscriptionParameter.h"
#include "platform/cli/commands/catalog/layer/subscription/SubscriptionProperties.h"
#include "platform/cli/commands/catalog/layer/subscription/SubscriptionWait.h"
#include "platform/cli/config/SubscriptionSerializer.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

namespace model = data::client::model;

namespace {

// Column at which the values start. The longest label printed, "destinationCatalog", has 18
// characters and so keeps two spaces before its value; a label of 20 or more would touch it.
constexpr int kLabelWidth = 20;

std::optional<std::string> textUnlessEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional(text);
}

// A default-constructed time stands for "not set" and gives no value, so the show text omits the
// line instead of printing a meaningless date.
std::optional<std::string> timeUnlessEmpty(const model::ZonedDateTime& time) {
    if (time == model::ZonedDateTime{}) return std::nullopt;
    return base::json::formatZonedDateTime(time);
}

// The labelled values in the printed order; a property the subscription lacks has none and gives no line.
std::vector<std::pair<SubscriptionProperties, std::optional<std::string>>> propertyLines(
    const model::SubscriptionConfiguration& subscription) {
    using P = SubscriptionProperties;
    // The list order is the print order. Entries built directly from a string always hold a value,
    // while the two helpers turn empty input into no value. The owner joins two ids in one line:
    // creator "u1" and organisation "o1" give "u1, o1".
    return {
        {P::SUBSCRIPTION_NAME, textUnlessEmpty(subscription.subscriptionName)},
        {P::SUBSCRIPTION_ZRI, subscription.subscriptionZri.toString()},
        {P::SUBSCRIPTION_DESCRIPTION, subscription.description},
        {P::SOURCE_CATALOG, subscription.sourceCatalog.toString()},
        {P::SOURCE_LAYER, textUnlessEmpty(subscription.sourceLayer)},
        {P::DESTINATION_CATALOG, subscription.destinationCatalog.toString()},
        {P::DESTINATION_LAYER, textUnlessEmpty(subscription.destinationLayer)},
        {P::CREATED, timeUnlessEmpty(subscription.created)},
        {P::UPDATED, timeUnlessEmpty(subscription.updated)},
        {P::OWNER, subscription.owner.creator.id + ", " + subscription.owner.organisation.id},
        {P::VERSION, std::to_string(subscription.version)},
        {P::SUBSCRIPTION_TYPE, subscription.interactiveMapSubscription.interactiveMapSubscriptionType.type},
        {P::STATUS, subscription.status.state},
    };
}

}  // namespace

void Show::declareOptions(CommandOptions& options) {
    declareSubscriptionZri(options, subscriptionZri_);
}

Show::SubscriptionConfiguration Show::executeRecord(ExecutionContext& context) {
    auto admin = DataClientSettingsHelper::adminApi(context);
    // Parsing happens outside awaitSubscriptionResult(), so a parse failure keeps its own message;
    // the "Failed to show subscription" text covers failures of the pending result.
    const zri::ZRI subscription = zri::ZRI::fromString(subscriptionZri_);
    return awaitSubscriptionResult(admin->getSubscriptionConfiguration(subscription), "Failed to show subscription");
}

boost::json::object Show::toJson(const SubscriptionConfiguration& subscription) const {
    return config::SubscriptionSerializer::serializeSubscription(subscription);
}

std::string Show::formatRecord(const SubscriptionConfiguration& subscription, const ConsoleFormatHelper& format) {
    std::string text = "Details of the " + format.formatZri(subscription.subscriptionZri.toString()) +
                       " subscription:" + base::LINE_SEPARATOR;
    for (const auto& [property, value] : propertyLines(subscription)) {
        if (!value) continue;
        // Each line brings its separator in front. Together with the one ending the heading this
        // leaves a blank line before the first property, and the text ends without a trailing
        // separator. Padding comes before bold so that styling does not count towards the width.
        text +=
            base::LINE_SEPARATOR + format.bold(ConsoleFormatHelper::padRight(toString(property), kLabelWidth)) + *value;
    }
    return text;
}

std::string Show::formatRecordAsQuiet(const SubscriptionConfiguration& subscription) {
    return subscription.subscriptionName;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
