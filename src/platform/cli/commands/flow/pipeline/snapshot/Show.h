#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/pipeline/v3/model/RuntimeRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::snapshot {

class Show final : public JsonRecordCommand<cli::pipeline::v3::model::Snapshot> {
public:
    using Snapshot = cli::pipeline::v3::model::Snapshot;
    static constexpr int KEY_WIDTH = 25;
    Show() : JsonRecordCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Shows the details of the snapshot"; }
    bool hidden() const override { return true; }
    Snapshot executeRecord(ExecutionContext& context) override;
    boost::json::object toJson(const Snapshot& snapshot) const override { return toJSON(snapshot); }
    // "Details of the snapshot:", the ID and created lines, then every other plain key; no line end at the end.
    std::string formatRecord(const Snapshot& snapshot, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const Snapshot& snapshot) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::snapshot
