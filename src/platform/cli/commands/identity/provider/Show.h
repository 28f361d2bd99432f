#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::identity::provider {

// "identity provider show <provider ZRI>": the details of a SAML identity provider.
class Show final : public JsonCommand {
public:
    Show() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Shows SAML identity provider details"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::identity::provider
