#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/data/client/model/SubscriptionConfiguration.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

// "catalog layer subscription list": the subscriptions visible to the caller, filtered on the client side: a table of
// their ZRIs, names and descriptions and a hint, or {"items": [...]} with each as the serializer writes it.
class List final : public CsvCommand<data::client::model::SubscriptionConfiguration> {
public:
    List() : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}) {}
    std::string getDescription() const override { return "Lists all available subscriptions"; }
    const Columns<data::client::model::SubscriptionConfiguration>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<data::client::model::SubscriptionConfiguration>& rows) override;

    // Holds when every given filter holds: the type word's interactive-map type, the source and the destination
    // catalog's text exactly as given.
    std::function<bool(const data::client::model::SubscriptionConfiguration&)> filterSubscriptions() const;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> type_;
    std::optional<std::string> sourceCatalog_;
    std::optional<std::string> destinationCatalog_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
