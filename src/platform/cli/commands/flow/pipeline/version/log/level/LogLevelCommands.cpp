/*
 * Changes the logging levels of a pipeline version, either the root level alone or the whole set
 * from a log4j property file. The root path reads the current configuration, changes one field and
 * sends everything back; the file path builds a new configuration from the file. Both end in the
 * same update call, which replaces what the service holds. Options and levels are checked before
 * that call, so invalid input changes nothing.
 */
#include "platform/cli/commands/flow/pipeline/version/log/level/LogLevelCommands.h"

#include <fstream>
#include <sstream>

#include "base/LineSeparator.h"
#include "base/config/Properties.h"
#include "base/fs/Utf8Path.h"
#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/FlowPipelineVersionCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"
#include "platform/cli/validators/PathToFileValidator.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::log::level {

namespace model = cli::pipeline::v3::model;
using cli::pipeline::v3::api::PipelinesApi;
using Util = FlowPipelineCommandUtil;

namespace {

const std::string ROOT_KEY = "log4j.rootLogger";
const std::string LOGGER_PREFIX = "log4j.logger";

// The level named by the text before the first comma, letter case ignored.
template <class Level>
Level extractLevel(const std::string& text) {
    // For "INFO, stdout" the comma is at 4, so "INFO" is kept and looked up as "info". Without a
    // comma, find gives npos and substr keeps the whole text.
    const std::string level(base::text::trim(text.substr(0, text.find(','))));
    if (const auto found = base::text::findEnum<Level>(base::text::toLower(level))) return *found;
    throw ParameterException("Unsupported logging level " + level + ". Supported levels are <debug|info|warn|error>");
}

}  // namespace

void Set::declareOptions(CommandOptions& options) {
    LoggingCommand::declareOptions(options);
    options.option("--root", rootLevel_).description("Set root level <debug|info|warn|error>");
    options.option("--log4j-properties", log4jProperties_)
        .description("Set logging levels from property file (in log4j 1.x format)")
        .validateWith<PathToFileValidator>();
}

std::string Set::getExtendedHelp() const {
    const std::string eol = base::LINE_SEPARATOR;
    return "Sets the flow pipeline logging configuration" + eol +
           "Root logger can be configured from command line with --root parameter" + eol +
           "Setting root level with --root parameter doesn't overwrite existing configuration set per each logger" +
           eol + "Configuration for root and separate loggers can be provided with property file (in log4j 1.x format)";
}

// Exactly one of the two options has to be given; both checks come before the client is created.
LoggingCommand::Record Set::executeRecord(ExecutionContext& context) {
    const std::string pipelineZri = PipelineVersionHelper::getValidatedZri(params_.at(0));
    if (rootLevel_ && log4jProperties_) {
        throw ParameterException("Only one option --root or --log4j-properties must be specified");
    }
    if (!rootLevel_ && !log4jProperties_) {
        throw ParameterException("Either --root or --log4j-properties must be specified");
    }
    const auto client = Util::client<PipelinesApi>(context);
    Record configuration;
    if (rootLevel_) {
        // Parsed before the read below, so an unsupported level fails without a request.
        const auto root = extractLevel<model::RootLogger::LevelEnum>(*rootLevel_);
        // The update replaces the whole configuration, so the current one is fetched first;
        // without it, the levels set for single loggers would be lost.
        configuration = PipelinesApi::getLoggingConfiguration(client, pipelineZri, params_.at(1), Util::requestId())
                            .value_or(Record{});
        // Each nested part is created only if absent, because emplace on an existing one would
        // discard the loggers it holds.
        if (!configuration._configuration) configuration._configuration.emplace();
        auto& wrapper = *configuration._configuration;
        if (!wrapper.loggers) wrapper.loggers.emplace();
        wrapper.loggers->root = model::RootLogger{root};
    } else {
        // A file that cannot be read fails the command before anything is sent: the upload replaces the whole
        // configuration.
        std::ifstream in(base::fs::pathFromUtf8(*log4jProperties_), std::ios::binary);
        std::ostringstream text;
        // Streaming a buffer that yields no characters sets the fail bit, so an empty file ends in
        // this error too.
        if (!in || !(text << in.rdbuf())) throw std::runtime_error("Cannot read the file " + *log4jProperties_);
        configuration._configuration.emplace().loggers = parseLog4jProperties(text.str());
    }
    // The record returned is the service's answer, or an empty one if it gave none.
    return PipelinesApi::updateLoggingConfiguration(client, pipelineZri, params_.at(1), Util::requestId(),
                                                    configuration)
        .value_or(Record{});
}

// Checks all names first, then takes the root level, then the single loggers. One foreign key or
// one unsupported level rejects the whole file.
model::Loggers Set::parseLog4jProperties(const std::string& text) {
    const auto properties = base::config::Properties::parse(text);
    const auto names = properties.keys();
    if (names.empty()) throw ParameterException("Given property file does not contain any log4j.* property");
    for (const auto& name : names) {
        // rfind with position 0 can match only at the start, which makes it a test for the prefix.
        if (name.rfind("log4j", 0) != 0) {
            throw ParameterException("The " + name + " property is invalid - the `log4j` prefix is missing");
        }
    }
    model::Loggers loggers;
    // The root entry is present in the upload even if the file does not set it.
    loggers.root.emplace();
    for (const auto& name : names) {
        if (name.rfind(ROOT_KEY, 0) == 0) {
            loggers.root =
                model::RootLogger{extractLevel<model::RootLogger::LevelEnum>(properties.get(name).value_or(""))};
            // The first matching key wins; later ones are not looked at.
            break;
        }
    }
    for (const auto& name : names) {
        // Other log4j keys, such as "log4j.appender.stdout", are accepted but have no effect.
        if (name.rfind(LOGGER_PREFIX, 0) != 0) continue;
        std::string loggerName = name;
        const std::string cut = LOGGER_PREFIX + ".";
        // Leaves the bare logger name: "log4j.logger.org.example" becomes "org.example".
        for (auto at = loggerName.find(cut); at != std::string::npos; at = loggerName.find(cut))
            loggerName.erase(at, cut.size());
        // The list is created with the first logger, so a file that names none leaves it unset.
        if (!loggers.loggers) loggers.loggers.emplace();
        loggers.loggers->push_back(
            model::Logger{extractLevel<model::Logger::LevelEnum>(properties.get(name).value_or("")), loggerName});
    }
    return loggers;
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::log::level
