#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/CsvCommand.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/flow/pipeline/HiddenCommands.h"
#include "platform/cli/commands/flow/pipeline/template/TemplateVersionOptions.h"
#include "platform/cli/pipeline/v3/model/TemplateRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::template_::version {

using VersionRecord = cli::pipeline::v3::model::PipelineTemplateVersion;

// "flow pipeline template version create": a new version from a package or a source version, awaited (bounded).
class Create final : public HiddenRecordCommand<VersionRecord> {
public:
    std::string getDescription() const override { return "Creates a flow pipeline template version"; }
    std::string getExtendedHelp() const override {
        return "You must define a runtime environment. To list available runtime environments, use the qev pipeline "
               "environment list command";
    }
    VersionRecord executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const VersionRecord& record, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const VersionRecord& record) override { return record.versionId.value_or(""); }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::string> sourceJar_;
    std::optional<std::string> sourceVersion_;
    std::optional<std::string> versionNote_;
    TemplateVersionOptions version_;
};

// "flow pipeline template version list".
class List final : public HiddenList<VersionRecord> {
public:
    std::string getDescription() const override { return "Lists available flow pipeline template versions"; }
    std::string getExtendedHelp() const override;
    const Columns<VersionRecord>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<VersionRecord>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

// "flow pipeline template version show".
class Show final : public HiddenRecordCommand<VersionRecord> {
public:
    std::string getDescription() const override { return "Shows the details of a flow pipeline template version"; }
    VersionRecord executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const VersionRecord& record, const ConsoleFormatHelper& format) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

// "flow pipeline template version delete".
class Delete final : public HiddenTextCommand {
public:
    std::string getDescription() const override { return "Deletes a flow pipeline template version"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    bool force_ = false;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::template_::version
