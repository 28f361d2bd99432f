#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/flow/pipeline/version/IdPairCommand.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// "flow pipeline version delete".
class Delete final : public VersionTextCommand {
public:
    std::string getDescription() const override { return "Deletes a pipeline version"; }
    std::string executeVerbose(ExecutionContext& context) override;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
