#pragma once

#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/commands/OneParameter.h"

namespace ostrel::platform::cli::commands::app::domain {

// "app domain list <app ZRI>": every trusted domain of the app, all pages.
class List final : public OneParameter<CsvCommand<std::string>> {
public:
    static constexpr const char* TRUSTED_DOMAINS = "trustedDomains";

    List() : OneParameter({.scope = ScopeFeature::NULL_SCOPE, .json = true}, "app ZRI") {}
    std::string getDescription() const override {
        return "Retrieves a list of trusted domains associated with an application";
    }
    const Columns<std::string>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<std::string>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::app::domain
