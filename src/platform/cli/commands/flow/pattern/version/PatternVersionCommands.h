#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/flow/FlowCommands.h"
#include "platform/cli/flow/model/FlowPatternRecords.h"

namespace ostrel::platform::cli::commands::flow::pattern::version {

// "flow pattern version list <pattern ZRI>": the versions of a pattern, newest first as the service sorts them.
class List final : public FlowListCommand<model::FlowPatternVersionSummary> {
public:
    std::string getDescription() const override { return "Lists flow pattern versions"; }
    const Columns<model::FlowPatternVersionSummary>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<model::FlowPatternVersionSummary>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

// "flow pattern version show <pattern ZRI> <pattern version>".
class Show final : public FlowRecordCommand<model::FlowPattern> {
public:
    std::string getDescription() const override { return "Shows flow pattern version"; }
    model::FlowPattern executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const model::FlowPattern& pattern, const ConsoleFormatHelper& format) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

// "flow pattern version delete <pattern ZRI> <pattern version>".
class Delete final : public FlowTextCommand {
public:
    std::string getDescription() const override { return "Deletes a flow pattern version"; }
    std::string executeVerbose(ExecutionContext& context) override;
    std::string formatVerboseAsQuiet(const std::string&) override { return params_.at(1); }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::flow::pattern::version
