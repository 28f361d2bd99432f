#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/data/client/model/SubscriptionConfiguration.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

// "catalog layer subscription list": the subscriptions visible to the caller, filtered on the client side.
class List final : public JsonCommand {
public:
    List() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Lists all available subscriptions"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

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
