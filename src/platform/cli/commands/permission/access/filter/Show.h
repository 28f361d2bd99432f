#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/Unscoped.h"

namespace ostrel::platform::cli::commands::permission::access::filter {

// "permission access filter show <filter ZRI>": one access filter as a filter block.
class Show final : public Unscoped<JsonCommand> {
public:
    static constexpr std::size_t FILTER_ZRI_INDEX = 0;

    std::string getDescription() const override { return "Shows the details of an access filter"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

}  // namespace ostrel::platform::cli::commands::permission::access::filter
