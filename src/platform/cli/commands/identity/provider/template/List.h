#pragma once

#include <cstdint>
#include <string>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::identity::provider::templates {

// "identity provider template list [--limit]": the provider templates of one answer page.
class List final : public JsonCommand {
public:
    List() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Lists all supported SAML identity provider templates"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::int32_t limit_ = 100;
};

}  // namespace ostrel::platform::cli::commands::identity::provider::templates
