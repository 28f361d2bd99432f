#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/Unscoped.h"

namespace ostrel::platform::cli::commands::identity::provider {

// "identity provider update <provider ZRI>": changes the given fields of a SAML identity provider.
class Update final : public Unscoped<JsonCommand> {
public:
    std::string getDescription() const override { return "Updates a SAML identity provider for a realm"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> name_;
    std::optional<std::string> metadataSource_;
    std::optional<std::string> ssoLoginUrl_;
    std::optional<std::string> entityId_;
};

}  // namespace ostrel::platform::cli::commands::identity::provider
