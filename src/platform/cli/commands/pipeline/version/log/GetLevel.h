#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/pipeline/version/VersionParameters.h"

namespace ostrel::platform::cli::commands::pipeline::version::log {

// "pipeline version log level get <pipeline ID> <pipeline version ID>": the logging configuration of a version.
class GetLevel final : public VersionJsonCommand {
public:
    std::string getDescription() const override { return "Shows the pipeline version logging configuration"; }

    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override {
        return formatLevels(result, format);
    }
    std::string formatJsonAsQuiet(const boost::json::object& result) override { return formatLevelsAsQuiet(result); }

    // The root level and the named loggers' levels of a logging configuration's JSON object.
    static std::string formatLevels(const boost::json::object& configuration, const ConsoleFormatHelper& format);
    // "root <level>", then "<name> <level>" per named logger, one per line.
    static std::string formatLevelsAsQuiet(const boost::json::object& configuration);
};

}  // namespace ostrel::platform::cli::commands::pipeline::version::log
