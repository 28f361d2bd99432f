#include "platform/cli/commands/catalog/layer/subscription/List.h"

#include <vector>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/layer/subscription/SubscriptionWait.h"
#include "platform/cli/config/SubscriptionSerializer.h"
#include "platform/cli/enums/SubscriptionType.h"
#include "platform/cli/validators/SubscriptionTypeValidator.h"
#include "platform/cli/validators/ZriValidator.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

namespace model = data::client::model;

namespace {

constexpr int kMargin = 20;

const boost::json::array& itemsOf(const boost::json::object& result) {
    static const boost::json::array none;
    const auto* items = result.if_contains("items");
    return items && items->is_array() ? items->as_array() : none;
}

}  // namespace

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.option("--type", type_)
        .validateWith<SubscriptionTypeValidator>()
        .description(
            "Filters the list of returned subscriptions exactly matching the subscription type "
            "<transaction|feature|change>");
    options.option("--source-catalog", sourceCatalog_)
        .validateWith<ZriValidator>()
        .description("Filters the list of returned subscriptions exactly matching the source catalog ZRI");
    options.option("--destination-catalog", destinationCatalog_)
        .validateWith<ZriValidator>()
        .description("Filters the list of returned subscriptions exactly matching the destination catalog ZRI");
}

std::function<bool(const model::SubscriptionConfiguration&)> List::filterSubscriptions() const {
    std::optional<model::InteractiveMapSubscriptionType> type;
    if (type_) type = enums::SubscriptionType::fromString(*type_).type();
    return [type, source = sourceCatalog_, destination = destinationCatalog_](const auto& subscription) {
        if (type && subscription.interactiveMapSubscription.interactiveMapSubscriptionType.type != type->type) {
            return false;
        }
        if (source && subscription.sourceCatalog.toString() != *source) return false;
        if (destination && subscription.destinationCatalog.toString() != *destination) return false;
        return true;
    };
}

boost::json::object List::executeJson(ExecutionContext& context) {
    auto admin = DataClientSettingsHelper::adminApi(context);
    const auto all = awaitSubscriptionResult(admin->listSubscriptions(std::nullopt), "Failed to list subscriptions");
    const auto keep = filterSubscriptions();
    std::vector<model::SubscriptionConfiguration> kept;
    for (const auto& subscription : all) {
        if (keep(subscription)) kept.push_back(subscription);
    }
    return config::SubscriptionSerializer::serializeSubscriptions(kept);
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const auto& items = itemsOf(result);
    const int zriWidth = ConsoleFormatHelper::getFieldLength(items, "subscriptionZri", kMargin);
    const int nameWidth = ConsoleFormatHelper::getFieldLength(items, "subscriptionName", kMargin);
    std::string text = format.bold(ConsoleFormatHelper::padRight("ZRI ", zriWidth) +
                                   ConsoleFormatHelper::padRight("name ", nameWidth) + "description");
    for (const auto& entry : items) {
        if (!entry.is_object()) continue;
        const auto& item = entry.as_object();
        text += base::LINE_SEPARATOR;
        text += format.formatZri(ConsoleFormatHelper::formatOutput(item, "subscriptionZri", zriWidth));
        text += ConsoleFormatHelper::formatOutput(item, "subscriptionName", nameWidth);
        text += ConsoleFormatHelper::optString(item, "description");
    }
    if (!items.empty()) {
        text += std::string(base::LINE_SEPARATOR) + base::LINE_SEPARATOR + "Use " +
                format.bold("qev catalog layer subscription show <subscription ZRI>") +
                " to display more information about a subscription";
    }
    return text;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::string text;
    for (const auto& entry : itemsOf(result)) {
        if (!entry.is_object()) continue;
        if (!text.empty()) text += base::LINE_SEPARATOR;
        text += ConsoleFormatHelper::optString(entry.as_object(), "subscriptionZri");
    }
    return text;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
