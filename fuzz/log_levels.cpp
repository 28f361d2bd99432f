// The reading of logger levels from a property file: any text gives loggers or is refused with a properties
// failure or a parameter failure naming what is wrong; every logger read has a level.
#include <string>

#include "FuzzSupport.h"
#include "base/config/Properties.h"
#include "platform/cli/commands/pipeline/version/log/SetLevel.h"
#include "platform/cli/exception/ParameterException.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ostrel::platform::cli::ParameterException;
    using ostrel::platform::cli::commands::pipeline::version::log::SetLevel;
    const auto text = qev::fuzz::asText(data, size);
    try {
        const auto loggers = SetLevel::parseLog4jText(text);
        FUZZ_CHECK(!loggers.root || loggers.root->level, "a root logger without a level");
        for (const auto& logger :
             loggers.logger.value_or(std::vector<ostrel::platform::cli::pipeline::model::Logger>{})) {
            FUZZ_CHECK(logger.level && logger.name, "a logger without a level or a name");
        }
    } catch (const base::config::PropertiesException&) {
    } catch (const ParameterException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
