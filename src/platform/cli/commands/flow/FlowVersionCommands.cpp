#include "platform/cli/commands/flow/FlowVersionCommands.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/validators/RequiredFieldValidator.h"

namespace ostrel::platform::cli::commands::flow {

void declareVersionParameters(CommandOptions& options, std::vector<std::string>& params, int arity,
                              std::string_view parameter) {
    const std::string zri = std::string(parameter) + " ZRI";
    const std::string placeholder = arity == 1 ? zri : zri + "> <" + std::string(parameter) + " version";
    options.valueSeparator("=");
    options.mainParameter(params)
        .arity(arity)
        .required()
        .placeholder(placeholder)
        .description("<" + placeholder + ">")
        .validateWith<RequiredFieldValidator>();
}

std::string versionDeleted(ExecutionContext& context, std::string_view noun, const std::string& zri,
                           const std::string& version) {
    return FlowUtil::formatMessage("version", version, true) + " of " + std::string(noun) + " " +
           context.console().format().formatZri(zri) + " has been deleted";
}

}  // namespace ostrel::platform::cli::commands::flow
