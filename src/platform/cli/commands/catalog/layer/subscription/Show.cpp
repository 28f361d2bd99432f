#include "platform/cli/commands/catalog/layer/subscription/Show.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/layer/subscription/SubscriptionProperties.h"
#include "platform/cli/commands/catalog/layer/subscription/SubscriptionWait.h"
#include "platform/cli/config/SubscriptionSerializer.h"
#include "platform/cli/validators/ZriValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

namespace {

constexpr int kLabelWidth = 20;

const boost::json::object& objectAt(const boost::json::object& object, std::string_view key) {
    static const boost::json::object none;
    const auto* value = object.if_contains(key);
    return value && value->is_object() ? value->as_object() : none;
}

}  // namespace

void Show::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(subscriptionZri_)
        .arity(1)
        .required()
        .validateWith<ZriValidator>()
        .placeholder("subscription ZRI");
}

boost::json::object Show::executeJson(ExecutionContext& context) {
    auto admin = DataClientSettingsHelper::adminApi(context);
    const zri::ZRI subscription = zri::ZRI::fromString(subscriptionZri_);
    const auto configuration =
        awaitSubscriptionResult(admin->getSubscriptionConfiguration(subscription), "Failed to show subscription");
    return config::SubscriptionSerializer::serializeSubscription(configuration);
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    std::string text = "Details of the " + format.formatZri(ConsoleFormatHelper::optString(result, "subscriptionZri")) +
                       " subscription:" + base::LINE_SEPARATOR;
    for (const auto key : SUBSCRIPTION_PROPERTY_KEYS) formatSubscription(text, result, key, format);
    return text;
}

void Show::formatSubscription(std::string& text, const boost::json::object& subscription, std::string_view key,
                              const ConsoleFormatHelper& format) {
    const auto* value = subscription.if_contains(key);
    if (!value) return;
    if (key != toString(SubscriptionProperties::INTERACTIVE_MAP_SUBSCRIPTION)) {
        text += base::LINE_SEPARATOR + format.bold(ConsoleFormatHelper::padRight(key, kLabelWidth));
    }
    if (key == toString(SubscriptionProperties::STATUS)) {
        text += ConsoleFormatHelper::optString(objectAt(subscription, key), "state");
    } else if (key == toString(SubscriptionProperties::INTERACTIVE_MAP_SUBSCRIPTION)) {
        formatInteractiveMapSubscriptionType(text, objectAt(subscription, key), kLabelWidth, format);
    } else if (key == toString(SubscriptionProperties::OWNER)) {
        formatOwner(text, objectAt(subscription, key));
    } else {
        text += ConsoleFormatHelper::valueText(value);
    }
}

void Show::formatOwner(std::string& text, const boost::json::object& owner) {
    text += ConsoleFormatHelper::optString(objectAt(owner, "creator"), "id") + ", " +
            ConsoleFormatHelper::optString(objectAt(owner, "organisation"), "id");
}

void Show::formatInteractiveMapSubscriptionType(std::string& text, const boost::json::object& interactiveMap, int width,
                                                const ConsoleFormatHelper& format) {
    text += base::LINE_SEPARATOR + format.bold(ConsoleFormatHelper::padRight("type", width)) +
            ConsoleFormatHelper::optString(interactiveMap, "type");
}

std::string Show::formatJsonAsQuiet(const boost::json::object& result) {
    return ConsoleFormatHelper::optString(result, "subscriptionName");
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
