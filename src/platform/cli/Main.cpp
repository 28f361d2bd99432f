/*
 * Runs a command line from raw arguments to exit code: the overloads narrow down to the one taking
 * a vector and RunServices, which builds the context, the command tree and the executor. An
 * exception thrown in that last step is turned into "ERROR: " lines with secrets redacted.
 */
#include "platform/cli/Main.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "base/LineSeparator.h"
#include "base/console/Console.h"
#include "base/log/Secrets.h"
#include "base/sys/Environment.h"
#include "platform/cli/CommandExecutor.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/ExitCode.h"
#include "platform/cli/MainHelper.h"
#include "platform/cli/RootCommandGroup.h"
#include "platform/cli/RunServices.h"

namespace ostrel::platform::cli {

int Main::main(int argc, char** argv) {
    CommandRegistry registry;
    registerCommandFamilies(registry);
    return run(registry, argc, argv);
}

int Main::run(const CommandRegistry& registry, int argc, char** argv) {
    base::console::prepareConsole();
    return run(registry, base::sys::programArguments(argc, argv), RunServices::production());
}

int Main::run(const CommandRegistry& registry, const std::vector<std::string>& args, RunServices services) {
    // Taken before services is moved into the context, because the handler below still needs the
    // stream.
    std::ostream* err = services.err ? services.err : &std::cerr;
    try {
        ExecutionContext context(std::move(services));
        RootCommandGroup root(registry);
        CommandExecutor executor(root, context);
        return executor.execute(args);
    } catch (...) {
        // Reporting can itself throw, so it has its own try and the exit code is returned either
        // way.
        try {
            // The context (and so its console) may be what failed.
            for (const auto& line : MainHelper::errorMessageLines(std::current_exception())) {
                *err << "ERROR: " << ::base::log::redactSecrets(line) << base::LINE_SEPARATOR;
            }
            err->flush();
        } catch (...) {
            // Nothing more can be reported.
        }
        return toInt(ExitCode::ERROR_EXECUTION);
    }
}

}  // namespace ostrel::platform::cli
