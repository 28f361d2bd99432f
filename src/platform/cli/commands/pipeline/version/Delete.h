#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/flow/pipeline/ForceOption.h"
#include "platform/cli/commands/pipeline/version/VersionParameters.h"

namespace ostrel::platform::cli::commands::pipeline::version {

// "pipeline version delete <pipeline ID> <pipeline version ID>": deletes a version ("last" selects the latest),
// with --force cancelling or deactivating it first.
class Delete final
    : public flow::pipeline::WithForce<VersionTextCommand, "Cancels and deactivates pipeline before deleting"> {
public:
    std::string getDescription() const override { return "Deletes a pipeline version"; }
    std::string executeVerbose(ExecutionContext& context) override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version
