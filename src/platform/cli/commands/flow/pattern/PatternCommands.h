#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/flow/UpdateSource.h"
#include "platform/cli/flow/model/FlowPatternRecords.h"

namespace ostrel::platform::cli::commands::flow::pattern {

// "flow pattern create <flow pattern name>": from the flow content of a --config file or from a flow version.
class Create final : public FlowRecordCommand<model::FlowPattern> {
public:
    std::string getDescription() const override { return "Creates a new flow pattern"; }
    model::FlowPattern executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const model::FlowPattern& pattern, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const model::FlowPattern& pattern) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::string> patternJsonPath_;
    std::optional<std::string> flowZri_;
    std::optional<std::string> flowVersion_;
};

// "flow pattern update <pattern ZRI>": the pattern's name and description from its source, then a new version.
class Update final : public FlowRecordCommand<model::FlowPattern> {
public:
    std::string getDescription() const override { return "Updates flow pattern"; }
    model::FlowPattern executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const model::FlowPattern& pattern, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const model::FlowPattern& pattern) override {
        return pattern.versionId.value_or("");
    }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    UpdateOptions update_;
};

// "flow pattern delete <flow pattern ZRI>".
class Delete final : public OnFlowZri<HiddenTextCommand, "flow pattern ZRI"> {
public:
    std::string getDescription() const override { return "Deletes a flow pattern"; }
    std::string executeVerbose(ExecutionContext& context) override;
    std::string formatVerboseAsQuiet(const std::string&) override { return params_.at(0); }
};

// "flow pattern show <flow pattern ZRI>": the pattern in its detail view.
class Show final : public OnFlowZri<FlowRecordCommand<model::FlowPattern>, "flow pattern ZRI"> {
public:
    std::string getDescription() const override { return "Shows a flow pattern"; }
    model::FlowPattern executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const model::FlowPattern& pattern, const ConsoleFormatHelper& format) override;
};

// "flow pattern list [filter]": every pattern (or the linkable ones), newest first, filtered by name or ZRI.
class List final : public FlowListCommand<model::FlowPatternSummary> {
public:
    std::string getDescription() const override { return "Gets a list of available flow patterns"; }
    std::string getExtendedHelp() const override;
    const Columns<model::FlowPatternSummary>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<model::FlowPatternSummary>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string filter_;
    bool linkable_ = false;
};

}  // namespace ostrel::platform::cli::commands::flow::pattern
