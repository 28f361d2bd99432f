#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/flow/UpdateSource.h"

namespace ostrel::platform::cli::commands::flow {

// "flow update <flow ZRI>": the flow takes the name and description of its source (a --config file, a pattern
// version or a version of another flow), then gets a new latest version of that source's content.
class Update final : public FlowRecordCommand<model::Flow> {
public:
    std::string getDescription() const override { return "Updates flow"; }
    model::Flow executeRecord(ExecutionContext& context) override;
    // "Version <versionId> of flow <zri> has been created".
    std::string formatRecord(const model::Flow& flow, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const model::Flow& flow) override { return flow.versionId.value_or(""); }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    UpdateOptions update_;
};

}  // namespace ostrel::platform::cli::commands::flow
