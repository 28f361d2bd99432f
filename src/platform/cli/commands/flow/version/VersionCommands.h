#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/flow/FlowCommands.h"

namespace ostrel::platform::cli::commands::flow::version {

// "flow version list <flow ZRI>": the versions of a flow, newest first as the service sorts them.
class List final : public FlowListCommand<model::FlowVersionSummary> {
public:
    std::string getDescription() const override { return "Lists flow versions"; }
    const Columns<model::FlowVersionSummary>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<model::FlowVersionSummary>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::string> deployed_;
};

// "flow version show <flow ZRI> <flow version>": one version in its detail view.
class Show final : public FlowRecordCommand<model::Flow> {
public:
    std::string getDescription() const override { return "Shows flow version"; }
    model::Flow executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const model::Flow& flow, const ConsoleFormatHelper& format) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

// "flow version delete <flow ZRI> <flow version>": "<Version n> of flow <ZRI> has been deleted".
class Delete final : public FlowTextCommand {
public:
    std::string getDescription() const override { return "Deletes a flow version"; }
    std::string executeVerbose(ExecutionContext& context) override;
    std::string formatVerboseAsQuiet(const std::string&) override { return params_.at(1); }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::flow::version
