#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/flow/pipeline/version/IdPairCommand.h"
#include "platform/cli/commands/pipeline/PipelineCommands.h"
#include "platform/cli/pipeline/model/RuntimeRecords.h"

namespace ostrel::platform::cli::commands::pipeline::snapshot {

// "pipeline snapshot show <pipeline ID> <snapshot ID>": one snapshot; its quiet form is its creation time.
class Show final
    : public flow::pipeline::version::IdPairCommand<RecordCommand<cli::pipeline::model::Snapshot>, "pipeline ID",
                                                    "snapshot ID", flow::pipeline::version::Described::YES> {
public:
    std::string getDescription() const override { return "Shows the details of the snapshot"; }

    cli::pipeline::model::Snapshot executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const cli::pipeline::model::Snapshot& shown, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const cli::pipeline::model::Snapshot& shown) override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::snapshot
