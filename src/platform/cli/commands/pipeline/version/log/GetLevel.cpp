/*
 * Fetches the logging configuration of one pipeline version as JSON and turns such JSON into text,
 * either as aligned columns or as plain lines. Both formatters reach the loggers through the same
 * small helpers, which answer a missing or wrongly typed member with an empty object, string or
 * list, so neither formatter has to check for absence itself. SetLevel prints its result through
 * the same two formatters, so a change of layout here shows in both commands.
 */
#include "platform/cli/commands/pipeline/version/log/GetLevel.h"

#include <algorithm>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"
#include "platform/cli/util/PipelineUtil.h"

namespace ostrel::platform::cli::commands::pipeline::version::log {

namespace api = cli::pipeline::api;
using base::LINE_SEPARATOR;
using cli::pipeline::model::LoggingConfiguration;

namespace {

const boost::json::object& member(const boost::json::object& object, std::string_view key) {
    // The empty object is static because a reference to it is returned; a plain local would
    // dangle. It also lets lookups be chained, since a missing step just yields another empty
    // object to search.
    static const boost::json::object none;
    const auto* value = object.if_contains(key);
    return value && value->is_object() ? value->as_object() : none;
}

std::string textAt(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->as_string()) : "";
}

const boost::json::object& loggersOf(const boost::json::object& configuration) {
    return member(member(configuration, "configuration"), "loggers");
}

std::vector<const boost::json::object*> namedLoggers(const boost::json::object& loggers) {
    // The pointers refer into the caller's JSON, so the list must not outlive that object or be
    // used after it changes.
    std::vector<const boost::json::object*> list;
    const auto* value = loggers.if_contains("logger");
    if (!value || !value->is_array()) return list;
    for (const auto& item : value->as_array()) {
        if (item.is_object()) list.push_back(&item.as_object());
    }
    return list;
}

}  // namespace

boost::json::object GetLevel::executeJson(ExecutionContext& context) {
    const auto versions = PipelineCommandUtil::client<api::PipelineVersionsApi>(context);
    const std::string pipelineId = PipelineUtil::parseUuid(params_.at(PIPELINE_ID));
    const std::string versionId =
        PipelineCommandUtil::getPipelineVersionId(versions, pipelineId, params_.at(PIPELINE_VERSION_ID));
    const auto ids = requestIds();
    // When the service returns no configuration, a default-constructed one is turned into JSON
    // instead of failing.
    return toJSON(api::PipelineVersionsApi::getLoggingConfiguration(versions, pipelineId, versionId, ids.requestId,
                                                                    ids.correlationId)
                      .value_or(LoggingConfiguration{}));
}

std::string GetLevel::formatLevels(const boost::json::object& configuration, const ConsoleFormatHelper& format) {
    const auto& loggers = loggersOf(configuration);
    const auto named = namedLoggers(loggers);
    // The label column is 40 wide without named loggers. With them it is one more than the larger
    // of 40 and the longest name: a 50-byte name gives 51, short names give 41.
    std::size_t width = 40;
    if (!named.empty()) {
        for (const auto* logger : named) width = std::max(width, textAt(*logger, "name").size());
        ++width;
    }
    const auto label = [&](std::string_view text) {
        // Padding comes before bold, so whatever styling bold adds is not counted in the width.
        return format.bold(ConsoleFormatHelper::padRight(text, static_cast<int>(width)));
    };
    std::string out = std::string("Current logging configuration") + LINE_SEPARATOR + label("root") +
                      textAt(member(loggers, "root"), "level");
    if (named.empty()) return out;
    out += std::string(LINE_SEPARATOR) + LINE_SEPARATOR + format.bold("loggers");
    for (const auto* logger : named) {
        out += std::string(LINE_SEPARATOR) + label(textAt(*logger, "name")) + textAt(*logger, "level");
    }
    return out;
}

std::string GetLevel::formatLevelsAsQuiet(const boost::json::object& configuration) {
    const auto& loggers = loggersOf(configuration);
    std::string out = "root " + textAt(member(loggers, "root"), "level");
    for (const auto* logger : namedLoggers(loggers)) {
        out += std::string(LINE_SEPARATOR) + textAt(*logger, "name") + " " + textAt(*logger, "level");
    }
    return out;
}

}  // namespace ostrel::platform::cli::commands::pipeline::version::log
