#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/text/EnumText.h"
#include "platform/cli/apiclient/RecordConventions.h"

// When the jobs of a pipeline version run and how they log.
namespace ostrel::platform::cli::pipeline::v3::model {

using records::jsonFormat;

enum class SchedulerConfigurationCatalogTriggerOptionsEnum { VERSIONRESOLVER };
BOOST_DESCRIBE_ENUM(SchedulerConfigurationCatalogTriggerOptionsEnum, VERSIONRESOLVER)
constexpr auto enumWireTexts(SchedulerConfigurationCatalogTriggerOptionsEnum) {
    using E = SchedulerConfigurationCatalogTriggerOptionsEnum;
    return base::text::wireTexts<E>({{E::VERSIONRESOLVER, "versionResolver"}});
}

enum class SchedulerConfigurationTimeTriggerOptionsProcessingTypeEnum { CHANGES, FORCE };
BOOST_DESCRIBE_ENUM(SchedulerConfigurationTimeTriggerOptionsProcessingTypeEnum, CHANGES, FORCE)
constexpr auto enumWireTexts(SchedulerConfigurationTimeTriggerOptionsProcessingTypeEnum) {
    using E = SchedulerConfigurationTimeTriggerOptionsProcessingTypeEnum;
    return base::text::wireTexts<E>({{E::CHANGES, "changes"}, {E::FORCE, "force"}});
}

// Runs on a time schedule (a crontab expression), waiting for catalog changes or not.
struct SchedulerConfigurationTimeTriggerOptions {
    using ProcessingTypeEnum = SchedulerConfigurationTimeTriggerOptionsProcessingTypeEnum;
    static constexpr std::string_view className = "SchedulerConfigurationTimeTriggerOptions";
    static constexpr std::string_view jsonAlwaysWritten[] = {"cronJobExpression", "processingType"};

    std::optional<std::string> cronJobExpression;
    std::optional<ProcessingTypeEnum> processingType;

    bool operator==(const SchedulerConfigurationTimeTriggerOptions&) const = default;
};
BOOST_DESCRIBE_STRUCT(SchedulerConfigurationTimeTriggerOptions, (), (cronJobExpression, processingType))

// When a pipeline version runs; without one, it runs at once.
struct SchedulerConfiguration {
    using CatalogTriggerOptionsEnum = SchedulerConfigurationCatalogTriggerOptionsEnum;
    static constexpr std::string_view className = "SchedulerConfiguration";

    std::optional<CatalogTriggerOptionsEnum> catalogTriggerOptions;
    std::optional<SchedulerConfigurationTimeTriggerOptions> timeTriggerOptions;

    bool operator==(const SchedulerConfiguration&) const = default;
};
BOOST_DESCRIBE_STRUCT(SchedulerConfiguration, (), (catalogTriggerOptions, timeTriggerOptions))

enum class LoggerLevelEnum { ERROR, WARN, INFO, DEBUG };
BOOST_DESCRIBE_ENUM(LoggerLevelEnum, ERROR, WARN, INFO, DEBUG)
constexpr auto enumWireTexts(LoggerLevelEnum) {
    using E = LoggerLevelEnum;
    return base::text::wireTexts<E>({{E::ERROR, "error"}, {E::WARN, "warn"}, {E::INFO, "info"}, {E::DEBUG, "debug"}});
}

enum class RootLoggerLevelEnum { ERROR, WARN, INFO, DEBUG };
BOOST_DESCRIBE_ENUM(RootLoggerLevelEnum, ERROR, WARN, INFO, DEBUG)
constexpr auto enumWireTexts(RootLoggerLevelEnum) {
    using E = RootLoggerLevelEnum;
    return base::text::wireTexts<E>({{E::ERROR, "error"}, {E::WARN, "warn"}, {E::INFO, "info"}, {E::DEBUG, "debug"}});
}

// One named logger.
struct Logger {
    using LevelEnum = LoggerLevelEnum;
    static constexpr std::string_view className = "Logger";
    static constexpr std::string_view jsonAlwaysWritten[] = {"level", "name"};

    std::optional<LevelEnum> level;
    std::optional<std::string> name;

    bool operator==(const Logger&) const = default;
};
BOOST_DESCRIBE_STRUCT(Logger, (), (level, name))

// The level of every logger without one of its own.
struct RootLogger {
    using LevelEnum = RootLoggerLevelEnum;
    static constexpr std::string_view className = "RootLogger";
    static constexpr std::string_view jsonAlwaysWritten[] = {"level"};

    std::optional<LevelEnum> level;

    bool operator==(const RootLogger&) const = default;
};
BOOST_DESCRIBE_STRUCT(RootLogger, (), (level))

struct Loggers {
    static constexpr std::string_view className = "Loggers";
    static constexpr std::string_view jsonAlwaysWritten[] = {"root"};

    std::optional<std::vector<Logger>> loggers;
    std::optional<RootLogger> root;

    bool operator==(const Loggers&) const = default;
};
BOOST_DESCRIBE_STRUCT(Loggers, (), (loggers, root))

struct LoggingConfigurationWrapper {
    static constexpr std::string_view className = "LoggingConfigurationWrapper";
    static constexpr std::string_view jsonAlwaysWritten[] = {"loggers"};

    std::optional<Loggers> loggers;

    bool operator==(const LoggingConfigurationWrapper&) const = default;
};
BOOST_DESCRIBE_STRUCT(LoggingConfigurationWrapper, (), (loggers))

// The log levels of a pipeline version: {"configuration":{"loggers":{"loggers":[...],"root":{...}}}}.
struct LoggingConfiguration {
    static constexpr std::string_view className = "LoggingConfiguration";
    static constexpr std::string_view jsonAlwaysWritten[] = {"_configuration"};
    static constexpr base::json::Rename jsonNames[] = {{"_configuration", "configuration"}};

    std::optional<LoggingConfigurationWrapper> _configuration;

    bool operator==(const LoggingConfiguration&) const = default;
};
BOOST_DESCRIBE_STRUCT(LoggingConfiguration, (), (_configuration))

}  // namespace ostrel::platform::cli::pipeline::v3::model
