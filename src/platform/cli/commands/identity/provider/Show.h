#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/OneParameter.h"

namespace ostrel::platform::cli::commands::identity::provider {

// "identity provider show <provider ZRI>": the details of a SAML identity provider.
class Show final : public OneParameter<JsonCommand> {
public:
    Show() : OneParameter({.scope = ScopeFeature::NULL_SCOPE}, "provider ZRI") {}
    std::string getDescription() const override { return "Shows SAML identity provider details"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;
};

}  // namespace ostrel::platform::cli::commands::identity::provider
