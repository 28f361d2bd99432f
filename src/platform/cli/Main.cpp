#include "platform/cli/Main.h"

#include "base/console/Terminal.h"
#include "platform/cli/OutputFormat.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/cli/CommandExecutor.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/ExitCode.h"
#include "platform/cli/MainHelper.h"
#include "platform/cli/RootCommandGroup.h"

namespace ostrel::platform::cli {

int Main::main(int argc, char** argv) {
    CommandRegistry registry;
    registerCommandFamilies(registry);
    return run(registry, argc, argv);
}

int Main::run(const CommandRegistry& registry, int argc, char** argv) {
    RunOutput::stderrIsTerminal = base::console::isStderrTerminal();
    try {
        std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        ExecutionContext context;
        RootCommandGroup root(registry);
        CommandExecutor executor(root, context);
        return executor.execute(args);
    } catch (...) {
        try {
            MainHelper::printErrorMessage(std::current_exception());
        } catch (...) {
            // Nothing more can be reported.
        }
        return toInt(ExitCode::ERROR_EXECUTION);
    }
}

}  // namespace ostrel::platform::cli
