/*
 * Implements the commands that create, update, delete, list and show pipeline templates.
 * declareOptions binds command-line values to members, the execute or list method reads them and
 * calls PipelineTemplatesApi, and the format methods turn the result into text. Create has the
 * longest path: it checks its options, assembles the first version, uploads the package and polls
 * until the build ends. In create, update and show an absent reply becomes an empty record, which
 * is why the formatters supply empty strings for missing fields.
 */
#include "platform/cli/commands/flow/pipeline/template/TemplateCommands.h"

#include "base/LineSeparator.h"
#include "base/fs/Utf8Path.h"
#include "base/json/JsonRecords.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/FilterHelp.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/template/TemplateBuildWait.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/pipeline/v3/api/PipelineTemplatesApi.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/util/FilterUtil.h"
#include "platform/cli/util/PollAsyncUtil.h"

namespace ostrel::platform::cli::commands::flow::pipeline::template_ {

namespace model = cli::pipeline::v3::model;
using cli::pipeline::v3::api::PipelineTemplatesApi;
using Util = FlowPipelineCommandUtil;

namespace {

const std::string EOL = base::LINE_SEPARATOR;
const char* const EMAIL_DESCRIPTION =
    "A single contact e-mail address for the pipeline template\n"
    "  We strongly recommend using a 'distribution list' or 'group' e-mail address rather than a personal e-mail "
    "address";

// Maps blank text to no value, so "  " leaves a request field unset instead of sending spaces. A
// plain std::string converts to the parameter type as well, which is how Update passes its
// description.
std::optional<std::string> unlessBlank(const std::optional<std::string>& text) {
    return text && !base::text::isBlank(*text) ? text : std::nullopt;
}

}  // namespace

void Create::declareOptions(CommandOptions& options) {
    // The order of these names fixes the indexes executeRecord reads: 0 name, 1 runtime
    // environment, 2 JAR file, 3 class name. A change of order here must be made in the at() calls
    // too.
    flow::pipeline::version::declarePipelineParameters(options, params_,
                                                       {"name", "runtime environment", "JAR file", "class name"});
    options.option("--description", description_).description("Detailed description of the template");
    options.option("--email", contactEmail_).description(EMAIL_DESCRIPTION);
    version_.declare(options, "pipeline template");
}

TemplateRecord Create::executeRecord(ExecutionContext& context) {
    // Runs first, so a command line with neither ports nor a config file fails before any upload.
    version_.requirePortsOrConfig();
    const auto client = Util::client<PipelineTemplatesApi>(context);
    const std::string environment = base::text::toLower(params_.at(1));
    model::PipelineTemplate pipelineTemplate;
    pipelineTemplate.name = params_.at(0);
    pipelineTemplate.description = description_;
    pipelineTemplate.contactEmail = unlessBlank(contactEmail_);
    model::PipelineTemplateVersion version = version_.assemble(params_.at(1));
    // Set after assemble(), so the class name from the command line replaces an entry point read
    // from the config file.
    version.entryPoint = params_.at(3);
    // Printed for verbose output only, which keeps the other formats free of it; the name is
    // lower-cased, the same form that assemble() stores in the version.
    if (context.getDefaultOutputFormat() == OutputFormat::VERBOSE) Util::printDeprecationMessage(context, environment);
    const auto created = PipelineTemplatesApi::createPipelineTemplate(client, base::fs::pathFromUtf8(params_.at(2)),
                                                                      pipelineTemplate, version, Util::requestId());
    context.console().printWarning("Please wait while the pipeline template is created. This may take several minutes");
    // The reply to the upload is the starting point of the wait, and each poll reads the ZRI from
    // the record it is handed. An exception from the wait leaves executeRecord without a record,
    // so the success text is not formatted.
    return waitUntilBuilt<TemplateRecord>(
        context, created.value_or(TemplateRecord{}),
        [&](const TemplateRecord& held) {
            return PipelineTemplatesApi::getPipelineTemplate(client, held.zri.value_or(""), Util::requestId(), true)
                .value_or(TemplateRecord{});
        },
        [](const TemplateRecord& record) -> std::optional<model::PipelineTemplateVersion::StateEnum> {
            // A record without a latest version has an empty state, which equals neither CREATED
            // nor CREATIONFAILED, so the wait goes on until its poll limit.
            return record.latestVersion ? record.latestVersion->state.get() : std::nullopt;
        });
}

std::string Create::formatRecord(const TemplateRecord& record, const ConsoleFormatHelper& format) {
    return "Pipeline template " + format.formatZri(record.zri.value_or("")) + " has been created";
}

void Update::declareOptions(CommandOptions& options) {
    flow::pipeline::version::declarePipelineParameters(options, params_, {"template ZRI", "name"});
    options.option("--description", description_).description("Detailed description of the template");
    options.option("--email", contactEmail_).description(EMAIL_DESCRIPTION);
}

Update::Record Update::executeRecord(ExecutionContext& context) {
    // The ZRI is validated before the body is built, and the validated value, not the raw
    // parameter, goes into the call.
    const std::string templateZri = version::PipelineVersionHelper::getValidatedZri(params_.at(0));
    Record body;
    body.name = params_.at(1);
    // A missing option and a blank one end up alike: description_ starts as an empty string, and
    // both cases leave the field unset.
    body.description = unlessBlank(description_);
    body.contactEmail = unlessBlank(contactEmail_);
    return PipelineTemplatesApi::updatePipelineTemplate(Util::client<PipelineTemplatesApi>(context), templateZri, body,
                                                        Util::requestId())
        .value_or(Record{});
}

std::string Update::formatRecord(const Record& record, const ConsoleFormatHelper& format) {
    return "Pipeline template " + format.formatZri(record.zri.value_or("")) + " has been updated";
}

// In quiet mode update gives the "modified" entry of the record's JSON, where create gives the
// ZRI.
std::string Update::formatRecordAsQuiet(const Record& record) {
    return ConsoleFormatHelper::optString(toJson(record), "modified");
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    PipelineTemplatesApi::deletePipelineTemplate(Util::client<PipelineTemplatesApi>(context), zri_, Util::requestId(),
                                                 force_);
    // The text is built from the ZRI given by the user, because the result of the call is not
    // used.
    return "Pipeline template " + context.console().format().formatZri(zri_) + " has been deleted";
}

void List::declareOptions(CommandOptions& options) {
    // The override replaces the base method, so the base must be called here or the options it
    // declares would be lost.
    FilteredList::declareOptions(options);
    options.flag("--linkable", linkable_)
        .description("Indicates if the response should only return the list of linkable pipeline templates");
}

std::string List::getExtendedHelp() const {
    return filterHelp("Displays list of available pipeline templates ", "case-sensitive", "pipeline templates",
                      "name or description field ", "qev flow pipeline template list my-template");
}

const Columns<TemplateRecord>& List::columns() const {
    static const Columns<TemplateRecord> columns =
        Columns<TemplateRecord>("pipelineTemplates")
            .column("ZRI", "zri", [](const TemplateRecord& row) { return row.zri.value_or(""); })
            .fit(5)
            .style(zriStyle())
            .column("name", "name", [](const TemplateRecord& row) { return row.name.value_or(""); })
            .fit(5)
            .column("description", "description",
                    [](const TemplateRecord& row) { return row.description.value_or(""); })
            .footer(hintFooter("qev flow pipeline template show <template ZRI>",
                               "to display more information about a flow pipeline template"))
            .rowJson([](const TemplateRecord& row) { return base::json::toJson(row); });
    return columns;
}

// Narrows the list in two stages: the linkable flag goes to the service as a query value, sent as
// "false" when the flag is absent, and the text filter is applied here to the name and description
// of what came back. Rows keep the order received.
void List::listRows(ExecutionContext& context, RowWriter<TemplateRecord>& rows) {
    const auto page = PipelineTemplatesApi::listPipelineTemplates.withQuery(
        Util::client<PipelineTemplatesApi>(context), Util::requestId(),
        std::map<std::string, std::string>{{"linkable", linkable_ ? "true" : "false"}});
    if (!page || !page->results) return;
    for (const auto& found : *page->results) {
        if (FilterUtil::applyFilter(filter_, found.name, found.description)) rows.add(found);
    }
}

TemplateRecord Show::executeRecord(ExecutionContext& context) {
    const auto found = PipelineTemplatesApi::getPipelineTemplate(Util::client<PipelineTemplatesApi>(context), zri_,
                                                                 Util::requestId(), true)
                           .value_or(TemplateRecord{});
    // The latest version is tested before its runtime environment is read, since an absent reply
    // or a template without a version leaves it empty.
    if (context.getDefaultOutputFormat() == OutputFormat::VERBOSE && found.latestVersion) {
        Util::printDeprecationMessage(context, found.latestVersion->runtimeEnvironment);
    }
    return found;
}

std::string Show::formatRecord(const TemplateRecord& record, const ConsoleFormatHelper& format) {
    boost::json::object object = toJson(record);
    std::string text = "Details of the pipeline template:" + EOL;
    // The listing works on a copy without the e-mail, because that entry gets a line of its own
    // below; the full object is kept to read it from.
    boost::json::object withoutEmail = object;
    withoutEmail.erase("contactEmail");
    format.generateContentInListFormat(withoutEmail, KEY_WIDTH, 0, text, false, true);
    text += format.formatOutputWithFront(object, "contactEmail", "contactEmail", KEY_WIDTH, true) + EOL;
    // The pointer is null when the key is absent, and the value can be of another JSON kind, so
    // both are tested before as_object(), which throws on anything but an object.
    const auto* latest = object.if_contains("latestVersion");
    if (latest && latest->is_object()) {
        text += "Latest template version: " + EOL + TemplateVersionOptions::detailsText(latest->as_object(), format);
    }
    return text;
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::template_
