#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/text/EnumText.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/pipeline/model/ConfigurationRecords.h"
#include "platform/cli/pipeline/v3/model/RecordBasics.h"

// When the jobs of a pipeline version run and how they log.
namespace ostrel::platform::cli::pipeline::v3::model {

enum class SchedulerConfigurationCatalogTriggerOptionsEnum { VERSIONRESOLVER };
BOOST_DESCRIBE_ENUM(SchedulerConfigurationCatalogTriggerOptionsEnum, VERSIONRESOLVER)
constexpr auto enumWireTexts(SchedulerConfigurationCatalogTriggerOptionsEnum) {
    return base::text::wireTextsInOrder<SchedulerConfigurationCatalogTriggerOptionsEnum>({"versionResolver"});
}

// Sent as the version-2 service has it.
using SchedulerConfigurationTimeTriggerOptions = pipeline::model::SchedulerConfigurationTimeTriggerOptions;

// When a pipeline version runs; without one, it runs at once.
using SchedulerConfiguration =
    pipeline::model::SchedulerConfigurationOf<SchedulerConfigurationCatalogTriggerOptionsEnum>;

// A named logger and the root logger, as the version-2 service has them.
using Logger = pipeline::model::Logger;
using RootLogger = pipeline::model::RootLogger;

struct Loggers {
    static constexpr std::string_view className = "Loggers";
    static constexpr std::string_view jsonAlwaysWritten[] = {"root"};

    std::optional<std::vector<Logger>> loggers;
    std::optional<RootLogger> root;

    bool operator==(const Loggers&) const = default;
};
BOOST_DESCRIBE_STRUCT(Loggers, (), (loggers, root))

// The log levels of a pipeline version: {"configuration":{"loggers":{"loggers":[...],"root":{...}}}}.
using LoggingConfigurationWrapper = pipeline::model::LoggingConfigurationWrapperOf<Loggers>;
using LoggingConfiguration = pipeline::model::LoggingConfigurationOf<Loggers>;

}  // namespace ostrel::platform::cli::pipeline::v3::model
