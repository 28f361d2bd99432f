#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/flow/pipeline/version/VersionChildCommands.h"
#include "platform/cli/pipeline/v3/model/ConfigurationRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::log::level {

// The logging configuration of a version, as "log level get" and "log level set" print it.
class LoggingCommand : public VersionRecordCommand<cli::pipeline::v3::model::LoggingConfiguration> {
public:
    std::string formatRecord(const Record& record, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const Record& record) override;
};

// "flow pipeline version log level get".
class Get final : public LoggingCommand {
public:
    std::string getDescription() const override { return "Shows the flow pipeline version logging configuration"; }
    Record executeRecord(ExecutionContext& context) override;
};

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
