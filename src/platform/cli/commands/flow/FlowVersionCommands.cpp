#include "platform/cli/commands/flow/FlowVersionCommands.h"

#include "platform/cli/ExecutionContext.h"

namespace ostrel::platform::cli::commands::flow {

void declareVersionParameters(CommandOptions& options, std::vector<std::string>& params, int arity,
                              std::string_view parameter) {
    const std::string zri = std::string(parameter) + " ZRI";
    const std::string placeholder = arity == 1 ? zri : zri + "> <" + std::string(parameter) + " version";
    declareRequiredParameters(options, params, arity, placeholder);
}

std::string versionDeleted(ExecutionContext& context, std::string_view noun, const std::string& zri,
                           const std::string& version) {
    return FlowUtil::formatMessage("version", version, true) + " of " + std::string(noun) + " " +
           context.console().format().formatZri(zri) + " has been deleted";
}

}  // namespace ostrel::platform::cli::commands::flow
