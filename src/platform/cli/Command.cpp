#include "platform/cli/Command.h"

#include <cstdio>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"

namespace ostrel::platform::cli {

void Command::init(CommandOptions& options) {
    BaseCommand::init(options);
    options.option("--profile", profile_).description("Uses the named profile of the configuration file");
    options.option("--credentials", credentials_).description("Uses the credentials of the given file");
    options.flag("--quiet", quiet_).description("Reduces the output to essential values only");
}

void Command::collectOutputFormatParameters(std::vector<OutputFormatParameter>& parameters) const {
    parameters.push_back({"--quiet", OutputFormat::QUIET, quiet_});
}

std::string Command::execute(ExecutionContext& context) {
    context.setClientConfigurationMode(getClientConfigurationMode());
    std::string text = executeVerbose(context);
    if (outputFormatIn(context) == OutputFormat::QUIET) return formatVerboseAsQuiet(text);
    return text;
}

std::string Command::formatVerboseAsQuiet(const std::string&) {
    return "";
}

OutputFormat Command::getCommandOutputFormat(std::optional<OutputFormat> defaultFormat) const {
    std::vector<OutputFormatParameter> parameters;
    collectOutputFormatParameters(parameters);
    const OutputFormatParameter* chosen = nullptr;
    for (const auto& parameter : parameters) {
        if (!parameter.given) continue;
        if (chosen) {
            char message[256];
            std::snprintf(message, sizeof message, "Only one option (%s or %s) must be specified", chosen->name.c_str(),
                          parameter.name.c_str());
            throw ParameterException(message);
        }
        chosen = &parameter;
    }
    if (chosen) return chosen->format;
    return defaultFormat.value_or(OutputFormat::VERBOSE);
}

OutputFormat Command::outputFormatIn(const ExecutionContext& context) const {
    std::vector<OutputFormatParameter> parameters;
    collectOutputFormatParameters(parameters);
    for (const auto& parameter : parameters) {
        if (parameter.given) return getCommandOutputFormat(std::nullopt);
    }
    return getCommandOutputFormat(context.getDefaultOutputFormat());
}

void ScopedCommand::init(CommandOptions& options) {
    Command::init(options);
    options.option("--scope", scope_).description("Displays the result for the provided scope");
}

}  // namespace ostrel::platform::cli
