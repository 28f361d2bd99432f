#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/Unscoped.h"

namespace ostrel::platform::cli::commands::identity::provider::metadata {

// "identity provider metadata validate <template Id> <url or path to metadata file>": the service checks the
// metadata against the template and answers what it would use; nothing is created.
class Validate final : public Unscoped<JsonCommand> {
public:
    std::string getDescription() const override { return "Validates given identity provider metadata contents"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

}  // namespace ostrel::platform::cli::commands::identity::provider::metadata
