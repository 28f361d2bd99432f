/*
 * Changes the logging configuration of one pipeline version, either from a single root level or
 * from a log4j properties file. executeJson resolves the version, checks the options, builds a
 * request body and sends it as an update. The root path starts from the current configuration and
 * alters its root level, while the file path builds the body from the file alone. Level text from
 * both sources passes through extractLevel, so both accept the same spellings, and the result is
 * printed by GetLevel's formatters.
 */
#include "platform/cli/commands/pipeline/version/log/SetLevel.h"

#include "base/LineSeparator.h"
#include "base/config/Properties.h"
#include "base/fs/Utf8Path.h"
#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/version/VersionParameters.h"
#include "platform/cli/commands/pipeline/version/log/GetLevel.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"
#include "platform/cli/util/PipelineUtil.h"
#include "platform/cli/validators/PathToFileValidator.h"

namespace ostrel::platform::cli::commands::pipeline::version::log {

namespace api = cli::pipeline::api;
namespace model = cli::pipeline::model;
using base::LINE_SEPARATOR;

namespace {

constexpr std::string_view LOG4J = "log4j";
constexpr std::string_view ROOT_PREFIX = "log4j.rootLogger";
constexpr std::string_view LOGGER_PREFIX = "log4j.logger";

// The key with every "log4j.logger." taken out.
std::string loggerName(std::string key) {
    // The trailing dot is part of the erased text, so "log4j.logger.org.app" becomes "org.app"
    // without a leading dot.
    const std::string prefix = std::string(LOGGER_PREFIX) + ".";
    // Each pass shortens the key by the 13 characters of the prefix, so the loop ends.
    for (auto at = key.find(prefix); at != std::string::npos; at = key.find(prefix)) key.erase(at, prefix.size());
    return key;
}

model::Loggers loggersOf(const base::config::Properties& properties) {
    if (properties.empty()) throw ParameterException(SetLevel::PROPERTY_DOES_NOT_EXIST);
    model::Loggers loggers;
    std::vector<model::Logger> named;
    for (const auto& key : properties.keys()) {
        // One key that does not start with "log4j" rejects the whole file. A key such as
        // "log4j.appender.file" passes this check but matches neither prefix below, so it is
        // ignored.
        if (!key.starts_with(LOG4J)) throw ParameterException(SetLevel::PROPERTY_DOES_NOT_EXIST);
        const std::string value = properties.get(key).value_or("");
        if (key.starts_with(ROOT_PREFIX)) {
            model::RootLogger root;
            root.level = SetLevel::extractLevel<model::RootLogger::LevelEnum>(value);
            loggers.root = root;
        } else if (key.starts_with(LOGGER_PREFIX)) {
            model::Logger logger;
            logger.name = loggerName(key);
            logger.level = SetLevel::extractLevel<model::Logger::LevelEnum>(value);
            named.push_back(logger);
        }
    }
    loggers.logger = named;
    return loggers;
}

}  // namespace

template <class Level>
Level SetLevel::extractLevel(const std::string& text) {
    // Without a comma, find returns npos and substr takes the whole text. "WARN, console" gives
    // "WARN", which is looked up as "warn", while the failure message quotes the part as it was
    // written. Nothing is trimmed here.
    const std::string part = text.substr(0, text.find(','));
    const auto level = base::text::findEnum<Level>(base::text::toLower(part));
    if (!level) {
        throw ParameterException("Unsupported logging level " + part + ". Supported levels are " + SUPPORTED_LEVELS);
    }
    return *level;
}
// The template's body stands in this source file, so other sources can link only to the
// instantiations made here. A further level enum used elsewhere needs its own line.
template model::Logger::LevelEnum SetLevel::extractLevel<model::Logger::LevelEnum>(const std::string&);
template model::RootLogger::LevelEnum SetLevel::extractLevel<model::RootLogger::LevelEnum>(const std::string&);

model::Loggers SetLevel::parseLog4jText(std::string_view text) {
    return loggersOf(base::config::Properties::parse(text, "property file"));
}

model::Loggers SetLevel::parseLog4jProperties(const std::filesystem::path& file) {
    // A file that cannot be read fails here, before anything is sent.
    return loggersOf(base::config::Properties::load(file));
}

std::string SetLevel::getExtendedHelp() const {
    return std::string("Sets the pipeline logging configuration. Root logger can be configured from command line") +
           LINE_SEPARATOR + "Configuration for root and separate loggers can be provided from log4j properties" +
           LINE_SEPARATOR + LINE_SEPARATOR +
           "Setting root level with --root parameter doesn't overwrite existing configuration set per each logger";
}

// Neither option is marked as required here, because the rule that exactly one must be given spans
// both and is enforced in executeJson.
void SetLevel::declareOptions(CommandOptions& options) {
    VersionJsonCommand::declareOptions(options);
    options.option("--root", root_).description(std::string("Set root level ") + SUPPORTED_LEVELS);
    options.option("--log4j-properties", properties_)
        .description("Set logging levels from property file (in log4j format)")
        .validateWith<PathToFileValidator>();
}

boost::json::object SetLevel::executeJson(ExecutionContext& context) {
    const auto versions = PipelineCommandUtil::client<api::PipelineVersionsApi>(context);
    const std::string pipelineId = PipelineUtil::parseUuid(params_.at(PIPELINE_ID));
    const std::string versionId =
        PipelineCommandUtil::getPipelineVersionId(versions, pipelineId, params_.at(PIPELINE_VERSION_ID));
    // Once this check and the next have passed, exactly one option holds a value. The else branch
    // below relies on that when it dereferences properties_ without testing it.
    if (root_ && properties_) {
        throw ParameterException("Only one of the --root and --log4j-properties parameters can be set, not both");
    }
    if (!root_ && !properties_) throw ParameterException("--root or --log4j-properties parameter is required");

    model::LoggingConfiguration body;
    if (root_) {
        // The level is parsed before the configuration is requested, so an unsupported one fails
        // without that request.
        const auto level = extractLevel<model::RootLogger::LevelEnum>(*root_);
        const auto ids = requestIds();
        // The update sends a whole configuration, so the current one is read first to carry the
        // named loggers over. If there is none, the change starts from an empty configuration.
        body = api::PipelineVersionsApi::getLoggingConfiguration(versions, pipelineId, versionId, ids.requestId,
                                                                 ids.correlationId)
                   .value_or(model::LoggingConfiguration{});
        // Each nested optional is created if absent and then bound by reference, so setting the
        // level at the end writes into body itself. With copies in place of the references, body
        // would be sent unchanged.
        auto& wrapper = body._configuration ? *body._configuration : body._configuration.emplace();
        auto& loggers = wrapper.loggers ? *wrapper.loggers : wrapper.loggers.emplace();
        auto& root = loggers.root ? *loggers.root : loggers.root.emplace();
        root.level = level;
    } else {
        // "-" passes the path check but names no file of levels.
        if (*properties_ == "-") throw ParameterException("The property file must be a file, not standard input");
        // The current configuration is not read on this path, so a logger the file does not
        // mention is absent from the body.
        model::LoggingConfigurationWrapper wrapper;
        wrapper.loggers = parseLog4jProperties(base::fs::pathFromUtf8(*properties_));
        body._configuration = wrapper;
    }
    const auto ids = requestIds();
    return toJSON(api::PipelineVersionsApi::updateLoggingConfiguration(versions, pipelineId, versionId, ids.requestId,
                                                                       ids.correlationId, body)
                      .value_or(model::LoggingConfiguration{}));
}

std::string SetLevel::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return GetLevel::formatLevels(result, format);
}

std::string SetLevel::formatJsonAsQuiet(const boost::json::object& result) {
    return GetLevel::formatLevelsAsQuiet(result);
}

}  // namespace ostrel::platform::cli::commands::pipeline::version::log
