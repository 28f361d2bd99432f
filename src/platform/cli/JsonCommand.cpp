#include "platform/cli/JsonCommand.h"

#include "base/json/JsonWriter.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"

namespace ostrel::platform::cli {

void JsonCommand::init(CommandOptions& options) {
    Command::init(options);
    options.flag("--json", json_).description("Displays the result of the command in JSON format");
}

void JsonCommand::collectOutputFormatParameters(std::vector<OutputFormatParameter>& parameters) const {
    Command::collectOutputFormatParameters(parameters);
    parameters.push_back({"--json", OutputFormat::JSON, json_});
}

std::string JsonCommand::execute(ExecutionContext& context) {
    context.setClientConfigurationMode(getClientConfigurationMode());
    return executeVerbose(context);
}

std::string JsonCommand::executeVerbose(ExecutionContext& context) {
    OutputFormat format = outputFormatIn(context);
    boost::json::object result = executeJson(context);
    switch (format) {
        case OutputFormat::JSON:
            return base::json::writeIndented(result);
        case OutputFormat::QUIET:
            return formatJsonAsQuiet(result);
        default:
            return formatJson(result);
    }
}

std::string JsonCommand::formatJsonAsQuiet(const boost::json::object&) {
    return "";
}

boost::json::object JsonCommand::parseObject(const std::string& text, const std::string& typeName) {
    boost::system::error_code error;
    boost::json::value parsed = boost::json::parse(text, error);
    if (error || !parsed.is_object()) throw std::runtime_error("Failed to serialize JSON object " + typeName);
    return std::move(parsed.as_object());
}

void JsonScopedCommand::init(CommandOptions& options) {
    JsonCommand::init(options);
    options.option("--scope", scope_).description("Displays the result for the provided scope");
}

}  // namespace ostrel::platform::cli
