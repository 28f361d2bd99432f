#pragma once

#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"

namespace ostrel::platform::cli::commands::catalog::layer::notification {

// "catalog layer notification list <notification catalog ZRI> <notification stream layer ID>": the identifiers of
// the stream layer's subscriptions: one a line and an empty line, or {"subscriptionIds": [...]}.
class List final : public CsvCommand<std::string> {
public:
    List() : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}) {}
    static constexpr std::size_t CATALOG_ZRI_INDEX = 0;
    static constexpr std::size_t LAYER_ID_INDEX = 1;
    static constexpr const char* SUBSCRIPTION_IDS_KEY = "subscriptionIds";

    std::string getDescription() const override {
        return "Gets a list of subscriptions to layer changes notifications";
    }
    const Columns<std::string>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<std::string>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catLayer_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::notification
