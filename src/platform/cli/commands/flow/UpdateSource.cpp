#include "platform/cli/commands/flow/UpdateSource.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/validators/AllParametersValidator.h"
#include "platform/cli/validators/PathToFileValidator.h"
#include "platform/cli/validators/ZriValidator.h"

namespace ostrel::platform::cli::commands::flow {

void declareUpdateOptions(CommandOptions& options, UpdateOptions& update, std::string_view target) {
    const std::string with = " to update the " + std::string(target) + " with";
    options.option("--config", update.configPath)
        .description("The path to the configuration file" + with)
        .validateWith<PathToFileValidator>();
    options.option("--pattern", update.patternZri)
        .description("The ZRI of the flow pattern" + with)
        .validateWith<ZriValidator>();
    options.option("--pattern-version", update.patternVersion)
        .description("The flow pattern version" + with +
                     ". It's only applicable with the --pattern parameter. The default value is 'latest'");
    options.option("--flow", update.flowZri).description("The ZRI of the flow" + with).validateWith<ZriValidator>();
    options.option("--flow-version", update.flowVersion)
        .description("ID of the flow version" + with +
                     ". It's only applicable with the --flow parameter. The default value is 'latest'");
}

void validateUpdateOptions(const UpdateOptions& update) {
    AllParametersValidator()
        .withParameter("--config", update.configPath)
        .withParameter("--pattern", update.patternZri)
        .withParameter("--flow", update.flowZri)
        .validateOnlyOnePresent();
    if (update.flowVersion && !update.flowZri) {
        throw ParameterException("The --flow must be specified if the --flow-version is provided");
    }
    if (update.patternVersion && !update.patternZri) {
        throw ParameterException("The --pattern must be specified if the --pattern-version is provided");
    }
}

}  // namespace ostrel::platform::cli::commands::flow
