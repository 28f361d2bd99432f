#include "platform/cli/commands/flow/pipeline/version/FlowPipelineVersionCommandUtil.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/LineSeparator.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

namespace {

const std::string LINE_END = base::LINE_SEPARATOR;

const boost::json::object* objectAt(const boost::json::object* object, std::string_view key) {
    if (!object) return nullptr;
    const auto* value = object->if_contains(key);
    return value && value->is_object() ? &value->as_object() : nullptr;
}

struct Levels {
    std::string root;
    std::vector<std::pair<std::string, std::string>> loggers;
};

Levels levelsOf(const boost::json::object& configuration) {
    const auto* loggers = objectAt(objectAt(&configuration, "configuration"), "loggers");
    Levels levels;
    if (const auto* root = objectAt(loggers, "root")) levels.root = ConsoleFormatHelper::optString(*root, "level");
    const auto* list = loggers ? loggers->if_contains("loggers") : nullptr;
    if (list && list->is_array()) {
        for (const auto& logger : list->as_array()) {
            if (!logger.is_object()) continue;
            levels.loggers.emplace_back(ConsoleFormatHelper::optString(logger.as_object(), "name"),
                                        ConsoleFormatHelper::optString(logger.as_object(), "level"));
        }
    }
    return levels;
}

const boost::json::object* timeTrigger(const boost::json::object& scheduler) {
    return objectAt(&scheduler, "timeTriggerOptions");
}

}  // namespace

std::string FlowPipelineVersionCommandUtil::formatLogLevels(const boost::json::object& configuration,
                                                            const ConsoleFormatHelper& format) {
    const Levels levels = levelsOf(configuration);
    std::size_t longest = 0;
    for (const auto& logger : levels.loggers) longest = std::max(longest, logger.first.size());
    const int width = static_cast<int>(longest) + 5;
    std::string text = "Current logging configuration:" + LINE_END +
                       format.bold(ConsoleFormatHelper::padRight("root", width)) + levels.root;
    if (!levels.loggers.empty()) {
        text += LINE_END + LINE_END + "Loggers:";
        for (const auto& [name, level] : levels.loggers) {
            text += LINE_END + format.bold(ConsoleFormatHelper::padRight(name, width)) + level;
        }
    }
    return text;
}

std::string FlowPipelineVersionCommandUtil::formatLogLevelsAsQuiet(const boost::json::object& configuration) {
    const Levels levels = levelsOf(configuration);
    std::string text = "root " + levels.root;
    for (const auto& [name, level] : levels.loggers) text += LINE_END + name + " " + level;
    return text;
}

std::string FlowPipelineVersionCommandUtil::formatScheduleTypes(const boost::json::object& scheduler,
                                                                const ConsoleFormatHelper& format) {
    std::string text = "The pipeline version has schedule ";
    if (const auto* time = timeTrigger(scheduler)) {
        text += format.bold("time") + format.bold(":") +
                format.bold(ConsoleFormatHelper::optString(*time, "cronJobExpression")) + " and processing type " +
                format.bold(ConsoleFormatHelper::optString(*time, "processingType"));
    } else {
        text += format.bold(formatScheduleTypesAsQuiet(scheduler));
    }
    return text + ".";
}

std::string FlowPipelineVersionCommandUtil::formatScheduleTypesAsQuiet(const boost::json::object& scheduler) {
    if (const auto* time = timeTrigger(scheduler)) {
        return "time:" + ConsoleFormatHelper::optString(*time, "cronJobExpression") + " " +
               ConsoleFormatHelper::optString(*time, "processingType");
    }
    const auto* catalog = scheduler.if_contains("catalogTriggerOptions");
    return catalog && !catalog->is_null() ? "data-change" : "none";
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
