#include "platform/cli/commands/flow/pipeline/template/version/TemplateVersionCommands.h"

#include <filesystem>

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
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/exception/PipelineParameterException.h"
#include "platform/cli/pipeline/v3/api/PipelineTemplatesApi.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::flow::pipeline::template_::version {

namespace model = cli::pipeline::v3::model;
using cli::pipeline::v3::api::PipelineTemplatesApi;
using pipeline::version::PipelineVersionHelper;
using Util = FlowPipelineCommandUtil;

namespace {

const std::string EOL = base::LINE_SEPARATOR;

bool blank(const std::optional<std::string>& text) {
    return !text || base::text::isBlank(*text);
}

// path_to_jar:class_name, the path possibly with a drive letter.
class PipelineSourceJarValidator final : public IParameterValidator {
public:
    void validate(const std::string&, const std::string& value) const override {
        const std::size_t parts = base::text::split(value, ':').size();
        const bool drive = value.find(":/") != std::string::npos || value.find(":\\") != std::string::npos;
        if (parts != (drive ? 3u : 2u)) throw ParameterException("Expected path_to_jar:class_name, but got " + value);
    }
};

}  // namespace

void Create::declareOptions(CommandOptions& options) {
    flow::pipeline::version::declarePipelineParameters(options, params_, {"template ZRI", "runtime environment"});
    options.option("--source-jar", sourceJar_)
        .description("Source JAR file with main class name separated by colon (application.jar:MainClass)")
        .validateWith<PipelineSourceJarValidator>();
    options.option("--source-version", sourceVersion_)
        .description("Specifies source version if uploading a package is not set");
    options.option("--version-note", versionNote_).description("Pipeline template version note");
    version_.declare(options, "pipeline template version");
}

VersionRecord Create::executeRecord(ExecutionContext& context) {
    if (!blank(sourceJar_) && !blank(sourceVersion_)) {
        throw PipelineParameterException("Only one option --source-jar or --source-version must be specified");
    }
    if (blank(sourceJar_) && blank(sourceVersion_)) {
        throw PipelineParameterException("Either --source-jar or --source-version must be specified");
    }
    version_.requirePortsOrConfig();
    const auto client = Util::client<PipelineTemplatesApi>(context);
    if (context.getDefaultOutputFormat() == OutputFormat::VERBOSE) {
        Util::printDeprecationMessage(context, base::text::toLower(params_.at(1)));
    }
    context.console().printWarning(
        "Please wait while the pipeline template version is created. This may take several minutes");
    const std::string templateZri = PipelineVersionHelper::getValidatedZri(params_.at(0));
    model::PipelineTemplateVersion version = version_.assemble(params_.at(1));
    if (!blank(versionNote_)) version.versionNote = versionNote_;
    std::optional<std::filesystem::path> package;
    std::optional<std::string> sourceVersion;
    if (!blank(sourceJar_)) {
        const std::size_t colon = sourceJar_->rfind(':');
        package = base::fs::pathFromUtf8(sourceJar_->substr(0, colon));
        version.entryPoint = sourceJar_->substr(colon + 1);
    } else {
        sourceVersion = sourceVersion_;
    }
    const auto created = PipelineTemplatesApi::createPipelineTemplateVersion(client, templateZri, version,
                                                                             Util::requestId(), sourceVersion, package);
    const VersionRecord first = created.value_or(VersionRecord{});
    return waitUntilBuilt<VersionRecord>(
        context, first,
        [&](const VersionRecord&) {
            return PipelineTemplatesApi::getPipelineTemplateVersion(client, first.templateZri.value_or(""),
                                                                    first.versionId.value_or(""), Util::requestId())
                .value_or(VersionRecord{});
        },
        [](const VersionRecord& record) { return record.state.get(); });
}

std::string Create::formatRecord(const VersionRecord& record, const ConsoleFormatHelper& format) {
    return "A new version " + record.versionId.value_or("") + " for the pipeline template " +
           format.formatZri(record.templateZri.value_or("")) + " has been created";
}

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(params_).placeholder("template ZRI> [filter]");
}

std::string List::getExtendedHelp() const {
    return filterHelp("Displays list of available pipeline template versions ", "case-sensitive",
                      "pipeline template version", "versionId, runtimeEnvironment or versionNote fields",
                      "qev flow pipeline template version list stream");
}

const Columns<VersionRecord>& List::columns() const {
    static const Columns<VersionRecord> columns =
        Columns<VersionRecord>("pipelineTemplateVersions")
            .column("versionId", "versionId", [](const VersionRecord& row) { return row.versionId.value_or(""); })
            .fit(14)
            .column("runtimeEnvironment", "runtimeEnvironment",
                    [](const VersionRecord& row) { return row.runtimeEnvironment.value_or(""); })
            .fit(23)
            .column("modified", "modified",
                    [](const VersionRecord& row) {
                        return ConsoleFormatHelper::optString(base::json::toJson(row).as_object(), "modified");
                    })
            .fit(13)
            .column("versionNote", "versionNote", [](const VersionRecord& row) { return row.versionNote.value_or(""); })
            .footer(hintFooter("qev flow pipeline template version show <template ZRI> <version ID>",
                               "to display more information about a flow pipeline template version"))
            .rowJson([](const VersionRecord& row) { return base::json::toJson(row); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<VersionRecord>& rows) {
    if (params_.empty()) throw PipelineParameterException("You must specify the <template ZRI> parameter");
    const std::string templateZri = PipelineVersionHelper::getValidatedZri(params_.at(0));
    const auto page = PipelineTemplatesApi::listPipelineTemplateVersions.withQuery(
        Util::client<PipelineTemplatesApi>(context), templateZri, Util::requestId(),
        std::map<std::string, std::string>{});
    if (!page || !page->results) return;
    const std::vector<std::string> words(params_.begin() + 1, params_.end());
    const std::string filter = base::text::join(words, " ");
    for (const auto& found : *page->results) {
        if (FilterUtil::applyFilter(filter, found.versionId.get(), found.runtimeEnvironment, found.versionNote)) {
            rows.add(found);
        }
    }
}

VersionRecord Show::executeRecord(ExecutionContext& context) {
    const std::string templateZri = PipelineVersionHelper::getValidatedZri(params_.at(0));
    const auto found = PipelineTemplatesApi::getPipelineTemplateVersion(Util::client<PipelineTemplatesApi>(context),
                                                                        templateZri, params_.at(1), Util::requestId())
                           .value_or(VersionRecord{});
    if (context.getDefaultOutputFormat() == OutputFormat::VERBOSE) {
        Util::printDeprecationMessage(context, found.runtimeEnvironment);
    }
    return found;
}

std::string Show::formatRecord(const VersionRecord& record, const ConsoleFormatHelper& format) {
    return "Details of the " + record.versionId.value_or("") + " pipeline template version:" + EOL +
           TemplateVersionOptions::detailsText(toJson(record), format);
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const std::string templateZri = PipelineVersionHelper::getValidatedZri(params_.at(0));
    PipelineTemplatesApi::deletePipelineTemplateVersion(Util::client<PipelineTemplatesApi>(context), templateZri,
                                                        params_.at(1), Util::requestId(), force_);
    return "The version " + params_.at(1) + " of pipeline template " +
           context.console().format().formatZri(templateZri) + " has been deleted";
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::template_::version
