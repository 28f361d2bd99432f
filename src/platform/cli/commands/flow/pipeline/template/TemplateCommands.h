/*
 * Declares the commands that manage pipeline templates. Each class states its description and
 * overrides the steps its base calls: options are declared first, then the record, text or rows
 * are produced, then records are formatted. Options and parameters live in members, some declared
 * here and others inherited, so declareOptions is what fills the values that the later steps read.
 * Create shares its parameter list and version options with other uploading commands through
 * TemplateUploadCommand.
 */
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
#include "platform/cli/pipeline/v3/model/TemplateRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::template_ {

using TemplateRecord = cli::pipeline::v3::model::PipelineTemplateWithOptionalLatestVersion;

// "flow pipeline template create": uploads the package with the first version and waits, bounded, until it is built.
class Create final : public TemplateUploadCommand<TemplateRecord> {
public:
    std::string getDescription() const override { return "Creates a flow pipeline template"; }
    TemplateRecord executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const TemplateRecord& record, const ConsoleFormatHelper& format) override;
    // Quiet output is the bare ZRI, or an empty line of text when the record has none, so a script
    // can pass it on to another command.
    std::string formatRecordAsQuiet(const TemplateRecord& record) override { return record.zri.value_or(""); }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    // Stays empty when --description is not given, and executeRecord copies it into the template
    // as it is.
    std::string description_;
    // No value means that --email was not given; blank text is treated the same way when the
    // request is built.
    std::optional<std::string> contactEmail_;
};

// "flow pipeline template update": name, description and contact address.
class Update final : public HiddenRecordCommand<cli::pipeline::v3::model::PipelineTemplate> {
public:
    using Record = cli::pipeline::v3::model::PipelineTemplate;
    std::string getDescription() const override { return "Updates a flow pipeline template"; }
    Record executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const Record& record, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const Record& record) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    // Positional parameters in the order declareOptions names them: 0 is the template ZRI, 1 the
    // name.
    std::vector<std::string> params_;
    std::string description_;
    std::optional<std::string> contactEmail_;
};

// "flow pipeline template delete".
class Delete final
    : public WithForce<OnZri<HiddenTextCommand, TemplateZri>,
                       "If set to true and all PipelineVersions referencing any of the PipelineTemplateVersions are in "
                       "the state \"READY\", then the PipelineTemplate will be deleted"> {
public:
    std::string getDescription() const override { return "Deletes a flow pipeline template"; }
    std::string executeVerbose(ExecutionContext& context) override;
};

// "flow pipeline template list": the first page, filtered by name or description.
class List final : public FilteredList<TemplateRecord> {
public:
    std::string getDescription() const override { return "Lists available flow pipeline templates"; }
    std::string getExtendedHelp() const override;
    const Columns<TemplateRecord>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<TemplateRecord>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    // False unless --linkable is given, and sent to the service in both cases.
    bool linkable_ = false;
};

// "flow pipeline template show": the template with its latest version.
class Show final : public OnZri<HiddenRecordCommand<TemplateRecord>, TemplateZri> {
public:
    // Width of the key column. TemplateVersionOptions::detailsText uses 35 as well, so the lines
    // of the template and of its latest version align; change both together.
    static constexpr int KEY_WIDTH = 35;
    std::string getDescription() const override { return "Shows the details of a flow pipeline template"; }
    TemplateRecord executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const TemplateRecord& record, const ConsoleFormatHelper& format) override;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::template_
