/*
 * Checks and normalizes the identifiers typed for version commands, prints the template
 * deprecation notice, and renders jobs and their catalogs as console text. The identifier checks
 * throw on bad input, so they belong before any request that uses the result. The text builders
 * work on JSON objects and treat absent members as empty or leave their part out. Nothing is kept
 * between calls: whatever a method needs arrives as an argument.
 */
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/pipeline/v3/api/PipelineTemplatesApi.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"
#include "platform/cli/validators/ZriValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

void PipelineVersionHelper::validateZri(const IParameterValidator* validator, const std::string& text) {
    // The fallback is a local object that outlives the call, so the reference chosen below stays
    // valid whichever validator is used.
    const ZriValidator fallback;
    (validator ? *validator : static_cast<const IParameterValidator&>(fallback)).validate("", text);
}

// Validation comes first, so text the validator rejects fails with its error before parsing
// starts.
std::string PipelineVersionHelper::getValidatedZri(const std::string& text) {
    validateZri(nullptr, text);
    return zri::ZRI::fromString(text).toString();
}

std::string PipelineVersionHelper::versionIdOf(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use, so "12a" leaves `at` short of `end`
    // and is refused. A leading blank or '+' is refused as well, and 2147483648 fails as out of
    // range for 32 bits; a minus sign is accepted.
    if (text.empty() || error != std::errc() || at != end) {
        throw std::invalid_argument("The pipeline version ID is no decimal integer: \"" + text + "\"");
    }
    return std::to_string(value);
}

void PipelineVersionHelper::printDeprecationOfTemplate(ExecutionContext& context, const std::string& pipelineZri,
                                                       const std::string& versionId) {
    using cli::pipeline::v3::api::PipelinesApi;
    using cli::pipeline::v3::api::PipelineTemplatesApi;
    // Returning here keeps the other output formats from paying for the two lookups below.
    if (context.getDefaultOutputFormat() != OutputFormat::VERBOSE) return;
    const auto version = PipelinesApi::getPipelineVersion(FlowPipelineCommandUtil::client<PipelinesApi>(context),
                                                          pipelineZri, versionId, FlowPipelineCommandUtil::requestId());
    // The notice is optional: a version without a template, or a template without a latest
    // version, ends quietly instead of failing the command.
    if (!version || !version->templateZri) return;
    const auto found =
        PipelineTemplatesApi::getPipelineTemplate(FlowPipelineCommandUtil::client<PipelineTemplatesApi>(context),
                                                  *version->templateZri, FlowPipelineCommandUtil::requestId(), true);
    if (found && found->latestVersion) {
        FlowPipelineCommandUtil::printDeprecationMessage(context, found->latestVersion->runtimeEnvironment);
    }
}

std::string PipelineVersionHelper::propertyLine(std::string_view key, const boost::json::value* value, int width,
                                                const ConsoleFormatHelper& format) {
    // Wrapping the value in an object with one key lets the list formatter do the padding, so this
    // line aligns with the blocks it prints for the same width.
    boost::json::object one;
    one[key] = ConsoleFormatHelper::valueText(value);
    std::string line;
    format.generateContentInListFormat(one, width, 0, line, false, false);
    return line;
}

std::string PipelineVersionHelper::catalogsText(const boost::json::object& holder, int width, bool jobLayout,
                                                const ConsoleFormatHelper& format) {
    constexpr int INDENT = 4;
    const std::string eol = base::LINE_SEPARATOR;
    std::string inputs;
    const auto* catalogs = holder.if_contains("inputCatalogs");
    if (catalogs && catalogs->is_object() && !catalogs->as_object().empty()) {
        // Every heading brings its own line end in front, because the text is appended to a line
        // that is still open.
        inputs = (jobLayout ? eol + eol : eol) + "Input catalogs:";
        for (const auto& [name, catalog] : catalogs->as_object()) {
            inputs += eol + std::string(name) + eol;
            // A catalog that isn't an object still shows its name, with no details below it.
            if (catalog.is_object())
                format.generateContentInListFormat(catalog.as_object(), width, INDENT, inputs, false, false);
        }
    }
    std::string text = inputs;
    const auto* output = holder.if_contains("outputCatalog");
    if (output) {
        // The double line end belongs to the first heading alone: once input catalogs are printed,
        // the output heading needs just one.
        text += (jobLayout && inputs.empty() ? eol + eol : eol) + "Output catalog:" + eol;
        if (output->is_object()) format.generateContentInListFormat(output->as_object(), width, 0, text, false, false);
    }
    // The formatter's trailing line ends would otherwise remain after the last catalog of a job.
    if (jobLayout) {
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    }
    return text;
}

std::string PipelineVersionHelper::Job::format(const boost::json::object& job, const ConsoleFormatHelper& helper) {
    const auto label = [&helper](const char* text) {
        // Padding is applied before bold, so whatever bold adds doesn't count towards the label
        // width.
        return helper.bold(ConsoleFormatHelper::padRight(text, LABEL_WIDTH));
    };
    const auto value = [&job](const char* key) { return ConsoleFormatHelper::valueText(job.if_contains(key)); };
    const std::string eol = base::LINE_SEPARATOR;
    std::string highAvailability = value("highAvailability");
    // A job that doesn't report the flag is shown as not highly available rather than with an
    // empty value.
    if (base::text::isBlank(highAvailability)) highAvailability = "false";
    std::string text = "Details of the " + value("id") + " job:" + eol;
    text += label("created ") + value("created") + eol;
    text += label("modified ") + value("modified") + eol;
    text += label("state ") + value("state") + eol;
    text += label("logging URL ") + value("loggingUrl") + eol;
    text += label("pipeline UI URL ") + value("pipelineUIUrl") + eol;
    text += label("runtime credentials") + helper.formatZri(value("runAsId")) + eol;
    text += label("highAvailability") + highAvailability;
    const auto* mode = job.if_contains("executionMode");
    // The line end goes before the label because the text above stops without one; the result
    // therefore never ends in a line end, with or without a schedule.
    if (mode && !mode->is_null()) text += eol + label("schedule ") + getExecutionMode(job);
    return text;
}

std::string PipelineVersionHelper::Job::getExecutionMode(const boost::json::object& job) {
    return FlowPipelineCommandUtil::getScheduleValue(job);
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
