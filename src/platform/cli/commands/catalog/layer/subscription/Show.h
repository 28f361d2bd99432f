#pragma once

#include <optional>
#include <string>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

// "catalog layer subscription show <subscription ZRI>".
class Show final : public JsonCommand {
public:
    Show() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Shows the subscription details"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The subscription's name.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    static void formatSubscription(std::string& text, const boost::json::object& subscription, std::string_view key,
                                   const ConsoleFormatHelper& format);
    static void formatOwner(std::string& text, const boost::json::object& owner);
    static void formatInteractiveMapSubscriptionType(std::string& text, const boost::json::object& interactiveMap,
                                                     int width, const ConsoleFormatHelper& format);

    std::string subscriptionZri_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
