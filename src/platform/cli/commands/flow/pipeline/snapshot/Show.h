#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/flow/pipeline/HiddenCommands.h"
#include "platform/cli/commands/flow/pipeline/version/IdPairCommand.h"
#include "platform/cli/pipeline/v3/model/RuntimeRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::snapshot {

class Show final : public version::IdPairCommand<HiddenRecordCommand<cli::pipeline::v3::model::Snapshot>,
                                                 "pipeline ZRI", "snapshot ID"> {
public:
    using Snapshot = cli::pipeline::v3::model::Snapshot;
    static constexpr int KEY_WIDTH = 25;
    std::string getDescription() const override { return "Shows the details of the snapshot"; }
    Snapshot executeRecord(ExecutionContext& context) override;
    // "Details of the snapshot:", the ID and created lines, then every other plain key; no line end at the end.
    std::string formatRecord(const Snapshot& snapshot, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const Snapshot& snapshot) override;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::snapshot
