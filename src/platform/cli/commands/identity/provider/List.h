#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/authentication/model/SamlIdpRecords.h"

namespace ostrel::platform::cli::commands::identity::provider {

// "identity provider list [--limit] [--enabled]": the realm's SAML identity providers of one answer page.
class List final : public CsvCommand<aaa::authentication::model::SamlIdpConfigResponse> {
public:
    using Provider = aaa::authentication::model::SamlIdpConfigResponse;

    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override { return "Lists SAML identity providers"; }
    const Columns<aaa::authentication::model::SamlIdpConfigResponse>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<aaa::authentication::model::SamlIdpConfigResponse>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::int32_t limit_ = 100;
    std::optional<bool> enabled_;
};

}  // namespace ostrel::platform::cli::commands::identity::provider
