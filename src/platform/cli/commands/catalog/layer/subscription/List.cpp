/*
 * Fetches the subscriptions through the admin interface and lists those that pass the optional
 * type and catalog filters. The parsed options fill three optional members, filterSubscriptions()
 * turns them into a predicate, and listRows() applies it to the complete fetched list, so the
 * filters never alter the request. The rows it adds are rendered through the definitions in
 * columns(), whose JSON form comes from the subscription serializer instead of the table cells.
 */
#include "platform/cli/commands/catalog/layer/subscription/List.h"

#include <vector>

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

// Builds one predicate from the filters that were given; an absent filter rejects nothing. With
// only --source-catalog set, a subscription passes exactly when its source catalog's text equals
// that value, whatever its type or destination.
std::function<bool(const model::SubscriptionConfiguration&)> List::filterSubscriptions() const {
    std::optional<model::InteractiveMapSubscriptionType> type;
    if (type_) type = enums::SubscriptionType::fromString(*type_).type();
    // The filter values are captured by copy, not through `this`, so the returned predicate stays
    // valid after the command object is gone.
    return [type, source = sourceCatalog_, destination = destinationCatalog_](const auto& subscription) {
        if (type && subscription.interactiveMapSubscription.interactiveMapSubscriptionType.type != type->type) {
            return false;
        }
        // The comparison is on plain text, so a catalog written with different letter case does
        // not match.
        if (source && subscription.sourceCatalog.toString() != *source) return false;
        if (destination && subscription.destinationCatalog.toString() != *destination) return false;
        return true;
    };
}

const Columns<model::SubscriptionConfiguration>& List::columns() const {
    using model::SubscriptionConfiguration;
    // Built on the first call and shared by later ones; the callbacks capture nothing, so they
    // must not come to depend on one command's options.
    static const Columns<SubscriptionConfiguration> columns =
        Columns<SubscriptionConfiguration>()
            .column("ZRI ", "subscriptionZri",
                    [](const SubscriptionConfiguration& subscription) { return subscription.subscriptionZri.toString(); })
            .fit(kMargin)
            .style(zriStyle())
            .column("name ", "subscriptionName", &SubscriptionConfiguration::subscriptionName)
            .fit(kMargin)
            .column("description", "description",
                    [](const SubscriptionConfiguration& subscription) { return subscription.description.value_or(""); })
            .footer([](const ListingFrame& frame) -> std::vector<std::string> {
                // The empty first entry puts a blank line between the table and the hint.
                return {"", hintLine(frame.format, "qev catalog layer subscription show <subscription ZRI>",
                                     "to display more information about a subscription")};
            })
            .rowJson([](const SubscriptionConfiguration& subscription) -> boost::json::value {
                return config::SubscriptionSerializer::serializeSubscription(subscription);
            });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<model::SubscriptionConfiguration>& rows) {
    auto admin = DataClientSettingsHelper::adminApi(context);
    // The whole list is awaited before any row is added, so a failed request yields the error and
    // no partial table.
    const auto all = awaitSubscriptionResult(admin->listSubscriptions(std::nullopt), "Failed to list subscriptions");
    const auto keep = filterSubscriptions();
    for (const auto& subscription : all) {
        if (keep(subscription)) rows.add(subscription);
    }
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
