#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/Hidden.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// "flow pipeline version delete".
class Delete final : public HiddenTextCommand {
public:
    std::string getDescription() const override { return "Deletes a pipeline version"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
