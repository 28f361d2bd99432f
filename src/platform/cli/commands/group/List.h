#pragma once

#include <optional>
#include <string>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::group {

// "group list [filter]": the caller's groups of the first answer page whose name or ID holds the filter.
class List final : public JsonCommand {
public:
    List() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Lists available groups"; }
    std::string getExtendedHelp() const override;
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> filter_;
};

}  // namespace ostrel::platform::cli::commands::group
