#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/OneParameter.h"

namespace ostrel::platform::cli::commands::service {

// "service show <service ZRI>": one registered service.
class Show final : public OneParameter<JsonCommand> {
public:
    static constexpr std::size_t SERVICE_ZRI = 0;

    Show() : OneParameter({.scope = ScopeFeature::OPTION}, "service ZRI") {}
    std::string getDescription() const override { return "Shows the details of a service"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    // "Details of the service:", then one labelled line (labels 25 wide, bold) per shown field.
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The resource name.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

    // The tags joined by ", "; the empty text without tags.
    static std::string buildServiceTags(const boost::json::object& result);
};

}  // namespace ostrel::platform::cli::commands::service
