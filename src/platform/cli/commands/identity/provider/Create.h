#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::identity::provider {

// "identity provider create <display name> <template Id> <url or path to metadata file>": creates a SAML identity
// provider of the realm from its metadata.
class Create final : public JsonCommand {
public:
    Create() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Creates a SAML identity provider for a realm"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::string> entityId_;
    std::optional<std::string> ssoLoginUrl_;
};

}  // namespace ostrel::platform::cli::commands::identity::provider
