// The reader of the logging-levels properties file of a pipeline version: any text gives loggers, each with a name
// and a level, or is refused with a ParameterException (or the properties reader's own PropertiesException).
#include <string>

#include "FuzzSupport.h"
#include "base/config/Properties.h"
#include "platform/cli/commands/flow/pipeline/version/log/level/LogLevelCommands.h"
#include "platform/cli/exception/ParameterException.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ostrel::platform::cli::commands::flow::pipeline::version::log::level::Set;
    const auto text = qev::fuzz::asText(data, size);
    try {
        const auto loggers = Set::parseLog4jProperties(std::string(text));
        FUZZ_CHECK(loggers.root.has_value(), "the root logger is always written");
        for (const auto& logger : loggers.loggers.value_or(decltype(loggers.loggers)::value_type{})) {
            FUZZ_CHECK(logger.level.has_value() && logger.name.has_value(), "a logger without level or name");
        }
    } catch (const ostrel::platform::cli::ParameterException&) {
        return 0;
    } catch (const base::config::PropertiesException&) {
        return 0;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
