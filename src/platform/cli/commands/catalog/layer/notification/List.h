#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::catalog::layer::notification {

// "catalog layer notification list <notification catalog ZRI> <notification stream layer ID>": the identifiers of
// the stream layer's subscriptions.
class List final : public JsonCommand {
public:
    List() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    static constexpr std::size_t CATALOG_ZRI_INDEX = 0;
    static constexpr std::size_t LAYER_ID_INDEX = 1;
    static constexpr const char* SUBSCRIPTION_IDS_KEY = "subscriptionIds";

    std::string getDescription() const override {
        return "Gets a list of subscriptions to layer changes notifications";
    }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catLayer_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::notification
