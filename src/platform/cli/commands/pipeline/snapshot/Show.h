#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/pipeline/model/RuntimeRecords.h"

namespace ostrel::platform::cli::commands::pipeline::snapshot {

// "pipeline snapshot show <pipeline ID> <snapshot ID>": one snapshot; its quiet form is its creation time.
class Show final : public JsonRecordCommand<cli::pipeline::model::Snapshot> {
public:
    Show() : JsonRecordCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Shows the details of the snapshot"; }

    cli::pipeline::model::Snapshot executeRecord(ExecutionContext& context) override;
    boost::json::object toJson(const cli::pipeline::model::Snapshot& shown) const override;
    std::string formatRecord(const cli::pipeline::model::Snapshot& shown, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const cli::pipeline::model::Snapshot& shown) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> ids_;
};

}  // namespace ostrel::platform::cli::commands::pipeline::snapshot
