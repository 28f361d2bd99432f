#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/text/EnumText.h"
#include "platform/cli/apiclient/RecordConventions.h"

// The logging configuration of a pipeline version (a root level and one level per named logger) and its scheduler
// configuration (when the service starts its jobs).
namespace ostrel::platform::cli::pipeline::model {

using records::jsonFormat;

// The levels of a logger; each record that takes a level has its own enumeration of them (`Owner`).
template <class Owner>
struct LogLevelsOf {
    enum class LevelEnum { ERROR, WARN, INFO, DEBUG };
    BOOST_DESCRIBE_NESTED_ENUM(LevelEnum, ERROR, WARN, INFO, DEBUG)
    friend constexpr auto enumWireTexts(LevelEnum) { return base::text::wireTextsInLowerCase<LevelEnum>(); }
};

// A named logger and its level; the flow pipeline service's too.
struct Logger {
    static constexpr std::string_view className = "Logger";
    static constexpr std::string_view jsonAlwaysWritten[] = {"level", "name"};
    using LevelEnum = LogLevelsOf<Logger>::LevelEnum;
    std::optional<LevelEnum> level;
    std::optional<std::string> name;  // as the pipeline's code names it
    bool operator==(const Logger&) const = default;
};
BOOST_DESCRIBE_STRUCT(Logger, (), (level, name))

// The level of every logger that has none of its own; the flow pipeline service's too.
struct RootLogger {
    static constexpr std::string_view className = "RootLogger";
    static constexpr std::string_view jsonAlwaysWritten[] = {"level"};
    using LevelEnum = LogLevelsOf<RootLogger>::LevelEnum;
    std::optional<LevelEnum> level;
    bool operator==(const RootLogger&) const = default;
};
BOOST_DESCRIBE_STRUCT(RootLogger, (), (level))

struct Loggers {
    static constexpr std::string_view className = "Loggers";
    static constexpr std::string_view jsonAlwaysWritten[] = {"root"};
    std::optional<std::vector<Logger>> logger;
    std::optional<RootLogger> root;
    bool operator==(const Loggers&) const = default;
};
BOOST_DESCRIBE_STRUCT(Loggers, (), (logger, root))

// The logging configuration of a version over the service's `Loggers` (the flow pipeline service names its list
// otherwise), read and replaced as a whole; its one member travels as "configuration".
template <class L>
struct LoggingConfigurationWrapperOf {
    static constexpr std::string_view className = "LoggingConfigurationWrapper";
    static constexpr std::string_view jsonAlwaysWritten[] = {"loggers"};
    std::optional<L> loggers;
    bool operator==(const LoggingConfigurationWrapperOf&) const = default;
    BOOST_DESCRIBE_CLASS(LoggingConfigurationWrapperOf, (), (loggers), (), ())
};

template <class L>
struct LoggingConfigurationOf {
    static constexpr std::string_view className = "LoggingConfiguration";
    static constexpr base::json::Rename jsonNames[] = {{"_configuration", "configuration"}};
    static constexpr std::string_view jsonAlwaysWritten[] = {"_configuration"};
    std::optional<LoggingConfigurationWrapperOf<L>> _configuration;
    bool operator==(const LoggingConfigurationOf&) const = default;
    BOOST_DESCRIBE_CLASS(LoggingConfigurationOf, (), (_configuration), (), ())
};

using LoggingConfigurationWrapper = LoggingConfigurationWrapperOf<Loggers>;
using LoggingConfiguration = LoggingConfigurationOf<Loggers>;

// A time schedule in crontab form, and whether a run waits for changes of the input catalogs; the flow pipeline
// service's too.
struct SchedulerConfigurationTimeTriggerOptions {
    static constexpr std::string_view className = "SchedulerConfigurationTimeTriggerOptions";
    static constexpr std::string_view jsonAlwaysWritten[] = {"cronJobExpression", "processingType"};

    enum class ProcessingTypeEnum { CHANGES, FORCE };
    BOOST_DESCRIBE_NESTED_ENUM(ProcessingTypeEnum, CHANGES, FORCE)
    friend constexpr auto enumWireTexts(ProcessingTypeEnum) {
        return base::text::wireTextsInLowerCase<ProcessingTypeEnum>();
    }

    std::optional<std::string> cronJobExpression;  // sent unchanged
    std::optional<ProcessingTypeEnum> processingType;
    bool operator==(const SchedulerConfigurationTimeTriggerOptions&) const = default;
};
BOOST_DESCRIBE_STRUCT(SchedulerConfigurationTimeTriggerOptions, (), (cronJobExpression, processingType))

// The catalog trigger of a version's jobs, as this service words it.
enum class SchedulerCatalogTriggerEnum { VERSION_RESOLVER };
BOOST_DESCRIBE_ENUM(SchedulerCatalogTriggerEnum, VERSION_RESOLVER)
constexpr auto enumWireTexts(SchedulerCatalogTriggerEnum) {
    return base::text::wireTextsInLowerCase<SchedulerCatalogTriggerEnum>();
}

// When the service starts jobs of a version: on changes of its input catalogs, on a time schedule, or both; the
// service judges a configuration with neither. Each service has its own constants of the catalog trigger (`Trigger`).
template <class Trigger>
struct SchedulerConfigurationOf {
    using CatalogTriggerOptionsEnum = Trigger;
    static constexpr std::string_view className = "SchedulerConfiguration";
    std::optional<Trigger> catalogTriggerOptions;
    std::optional<SchedulerConfigurationTimeTriggerOptions> timeTriggerOptions;
    bool operator==(const SchedulerConfigurationOf&) const = default;
    BOOST_DESCRIBE_CLASS(SchedulerConfigurationOf, (), (catalogTriggerOptions, timeTriggerOptions), (), ())
};
using SchedulerConfiguration = SchedulerConfigurationOf<SchedulerCatalogTriggerEnum>;

}  // namespace ostrel::platform::cli::pipeline::model
