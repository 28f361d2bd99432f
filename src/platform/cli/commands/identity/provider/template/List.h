#pragma once

#include <cstdint>
#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/authentication/model/SamlIdpRecords.h"

namespace ostrel::platform::cli::commands::identity::provider::templates {

// "identity provider template list [--limit]": the provider templates of one answer page.
class List final : public CsvCommand<aaa::authentication::model::IdentityProviderTemplate> {
public:
    using Template = aaa::authentication::model::IdentityProviderTemplate;

    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override { return "Lists all supported SAML identity provider templates"; }
    const Columns<aaa::authentication::model::IdentityProviderTemplate>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<aaa::authentication::model::IdentityProviderTemplate>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::int32_t limit_ = 100;
};

}  // namespace ostrel::platform::cli::commands::identity::provider::templates
