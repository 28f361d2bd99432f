#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"

namespace ostrel::platform::cli::commands::pipeline::version {

// "pipeline version delete <pipeline ID> <pipeline version ID>": deletes a version ("last" selects the latest),
// with --force cancelling or deactivating it first.
class Delete final : public TextCommand {
public:
    static constexpr std::size_t PIPELINE_ID = 0;
    static constexpr std::size_t PIPELINE_VERSION_ID = 1;

    Delete() : TextCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Deletes a pipeline version"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> parameters_;
    bool force_ = false;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version
