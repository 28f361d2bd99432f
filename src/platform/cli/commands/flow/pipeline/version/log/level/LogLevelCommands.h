#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/flow/pipeline/version/ConfigurationCommands.h"
#include "platform/cli/commands/flow/pipeline/version/FlowPipelineVersionCommandUtil.h"
#include "platform/cli/pipeline/v3/model/ConfigurationRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::log::level {

// The logging configuration of a version, as "log level get" and "log level set" print it.
using LoggingCommand = ConfigurationCommand<cli::pipeline::v3::model::LoggingConfiguration,
                                            &FlowPipelineVersionCommandUtil::formatLogLevels,
                                            &FlowPipelineVersionCommandUtil::formatLogLevelsAsQuiet>;

// "flow pipeline version log level get".
using Get = ConfigurationGet<LoggingCommand, cli::pipeline::v3::api::PipelinesApi::getLoggingConfiguration,
                             "Shows the flow pipeline version logging configuration">;

// "flow pipeline version log level set": the root level, or the whole configuration from a logging properties file.
// Every level and property is checked before anything is sent.
class Set final : public LoggingCommand {
public:
    std::string getDescription() const override { return "Sets the flow pipeline version logging configuration"; }
    std::string getExtendedHelp() const override;
    Record executeRecord(ExecutionContext& context) override;

    // The loggers of a logging properties text (root key, logger prefix).
    static cli::pipeline::v3::model::Loggers parseLog4jProperties(const std::string& text);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> rootLevel_;
    std::optional<std::string> log4jProperties_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::log::level
