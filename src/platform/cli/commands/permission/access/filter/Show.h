#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::permission::access::filter {

// "permission access filter show <filter ZRI>": one access filter as a filter block.
class Show final : public JsonCommand {
public:
    static constexpr std::size_t FILTER_ZRI_INDEX = 0;

    Show() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Shows the details of an access filter"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object&) override { return ""; }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::permission::access::filter
