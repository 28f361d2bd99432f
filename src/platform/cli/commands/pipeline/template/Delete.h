#pragma once

#include <string>

#include "platform/cli/Command.h"

namespace ostrel::platform::cli::commands::pipeline::templates {

// "pipeline template delete <template ID>".
class Delete final : public TextCommand {
public:
    Delete() : TextCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Deletes a pipeline template"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string templateId_;
};

}  // namespace ostrel::platform::cli::commands::pipeline::templates
