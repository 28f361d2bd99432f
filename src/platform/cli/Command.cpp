#include "platform/cli/Command.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"

namespace ostrel::platform::cli {

void Command::declareFeatureOptions(CommandOptions& options) {
    options.option("--profile", profile_).description("Uses the named profile of the configuration file");
    options.option("--credentials", credentials_).description("Uses the credentials of the given file");
    options.flag("--quiet", quiet_).description("Reduces the output to essential values only");
    if (features_.json) options.flag("--json", json_).description("Displays the result of the command in JSON format");
    if (features_.csv) options.flag("--csv", csv_).description("Displays the result of the command in CSV format");
    if (features_.scope == ScopeFeature::OPTION) {
        options.option("--scope", scope_).description("Displays the result for the provided scope");
    }
}

std::optional<std::string> Command::getScope() const {
    switch (features_.scope) {
        case ScopeFeature::NULL_SCOPE:
            return std::string("null");
        case ScopeFeature::OPTION:
            return scope_;
        case ScopeFeature::NONE:
            break;
    }
    return std::nullopt;
}

std::vector<OutputFormatParameter> Command::outputFormatParameters() const {
    std::vector<OutputFormatParameter> parameters{{"--quiet", OutputFormat::QUIET, quiet_}};
    if (features_.json) parameters.push_back({"--json", OutputFormat::JSON, json_});
    if (features_.csv) parameters.push_back({"--csv", OutputFormat::CSV, csv_});
    return parameters;
}

OutputFormat Command::getCommandOutputFormat(std::optional<OutputFormat> defaultFormat) const {
    const OutputFormatParameter* chosen = nullptr;
    const auto parameters = outputFormatParameters();
    for (const auto& parameter : parameters) {
        if (!parameter.given) continue;
        if (chosen) {
            throw ParameterException("Only one option (" + chosen->name + " or " + parameter.name +
                                     ") must be specified");
        }
        chosen = &parameter;
    }
    if (chosen) return chosen->format;
    return defaultFormat.value_or(OutputFormat::VERBOSE);
}

OutputFormat Command::outputFormatIn(const ExecutionContext& context) const {
    for (const auto& parameter : outputFormatParameters()) {
        if (parameter.given) return getCommandOutputFormat(std::nullopt);
    }
    return getCommandOutputFormat(context.getDefaultOutputFormat());
}

OutputFormat Command::renderedFormat(OutputFormat format) const {
    if ((format == OutputFormat::JSON && !features_.json) || (format == OutputFormat::CSV && !features_.csv)) {
        return OutputFormat::VERBOSE;
    }
    return format;
}

std::string TextCommand::execute(ExecutionContext& context) {
    std::string text = executeVerbose(context);
    if (outputFormatIn(context) == OutputFormat::QUIET) return formatVerboseAsQuiet(text);
    return text;
}

std::string TextCommand::formatVerboseAsQuiet(const std::string&) {
    return "";
}

}  // namespace ostrel::platform::cli
