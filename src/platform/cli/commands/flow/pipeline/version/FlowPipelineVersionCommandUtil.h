#pragma once

#include <boost/json.hpp>
#include <string>

#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// The texts of a version's logging levels and schedule.
class FlowPipelineVersionCommandUtil {
public:
    // "Current logging configuration:", the bold root line, then "Loggers:" and one bold-named line per logger.
    static std::string formatLogLevels(const boost::json::object& configuration, const ConsoleFormatHelper& format);
    // "root <level>", then "<name> <level>" per logger.
    static std::string formatLogLevelsAsQuiet(const boost::json::object& configuration);
    // "The pipeline version has schedule <schedule>."
    static std::string formatScheduleTypes(const boost::json::object& scheduler, const ConsoleFormatHelper& format);
    // none, data-change, or "time:<cron> <processing type>".
    static std::string formatScheduleTypesAsQuiet(const boost::json::object& scheduler);
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
