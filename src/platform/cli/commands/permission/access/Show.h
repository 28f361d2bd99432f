#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::permission::access {

// "permission access show <entity ZRI>": the access filter attached to a realm or a role.
class Show final : public JsonCommand {
public:
    static constexpr std::size_t ENTITY_ZRI_INDEX = 0;

    Show() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Shows the access filter attached to the realm or role"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The zri of the filter.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> zris_;
};

}  // namespace ostrel::platform::cli::commands::permission::access
