#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/CsvCommand.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/flow/pipeline/ForceOption.h"
#include "platform/cli/commands/flow/pipeline/HiddenCommands.h"
#include "platform/cli/commands/flow/pipeline/template/TemplateVersionOptions.h"
#include "platform/cli/commands/flow/pipeline/version/IdPairCommand.h"
#include "platform/cli/pipeline/v3/model/TemplateRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::template_::version {

using VersionRecord = cli::pipeline::v3::model::PipelineTemplateVersion;

// A command on one template version: "<template ZRI> <version ID>".
template <class Base>
using OnTemplateVersion = pipeline::version::IdPairCommand<Base, "template ZRI", "version ID">;

// "flow pipeline template version create": a new version from a package or a source version, awaited (bounded).
class Create final : public TemplateUploadCommand<VersionRecord> {
public:
    std::string getDescription() const override { return "Creates a flow pipeline template version"; }
    VersionRecord executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const VersionRecord& record, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const VersionRecord& record) override { return record.versionId.value_or(""); }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> sourceJar_;
    std::optional<std::string> sourceVersion_;
    std::optional<std::string> versionNote_;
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
class Show final : public OnTemplateVersion<HiddenRecordCommand<VersionRecord>> {
public:
    std::string getDescription() const override { return "Shows the details of a flow pipeline template version"; }
    VersionRecord executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const VersionRecord& record, const ConsoleFormatHelper& format) override;
};

// "flow pipeline template version delete".
class Delete final
    : public WithForce<OnTemplateVersion<HiddenTextCommand>,
                       "Deletes pipeline template version referencing pipeline versions in the READY state"> {
public:
    std::string getDescription() const override { return "Deletes a flow pipeline template version"; }
    std::string executeVerbose(ExecutionContext& context) override;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::template_::version
