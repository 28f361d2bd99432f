#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::permission::access {

// "permission access set <entity ZRI> <filter ZRI>": attaches an access filter to a realm.
class Set final : public JsonCommand {
public:
    static constexpr std::size_t ENTITY_ZRI_INDEX = 0;
    static constexpr std::size_t FILTER_ZRI_INDEX = 1;

    Set() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Sets the access filter attached to the realm"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The zri of the answered filter.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> zris_;
};

}  // namespace ostrel::platform::cli::commands::permission::access
