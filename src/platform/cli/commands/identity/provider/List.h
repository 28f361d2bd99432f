#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::identity::provider {

// "identity provider list [--limit] [--enabled]": the realm's SAML identity providers of one answer page.
class List final : public JsonCommand {
public:
    List() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Lists SAML identity providers"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::int32_t limit_ = 100;
    std::optional<bool> enabled_;
};

}  // namespace ostrel::platform::cli::commands::identity::provider
