#pragma once

#include <exception>
#include <string>
#include <vector>

#include "platform/cli/ExitCode.h"
#include "platform/cli/OutputFormat.h"

namespace ostrel::platform::cli {

class BaseCommand;
class Command;
class CommandGroup;
class ExecutionContext;

// Runs one command line: log level, command lookup, parsing, output format, the command, its result, and for a
// failure one printed message and the exit code; ends through exitGracefully (teardown first).
class CommandExecutor {
public:
    // The run's output format, set once after parsing and before any command code runs.
    static inline OutputFormat& COMMAND_OUTPUT_FORMAT = RunOutput::format;

    CommandExecutor(CommandGroup& root, ExecutionContext& context) : root_(root), context_(context) {}

    // The exit code of the run of `args` (the arguments after the program name).
    int execute(const std::vector<std::string>& args);

    // Decides the run's output format and whether its console output is for people.
    static void setupOutputFormat(BaseCommand& command, ExecutionContext& context);
    static bool isHumanOutput(const BaseCommand& command, OutputFormat format);
    // Copies --profile, --credentials and the scope into the context, then runs the command.
    static std::string executeCommand(BaseCommand& command, ExecutionContext& context);
    // A scope the command answers becomes the context's scope.
    static void applyScope(const Command& command, ExecutionContext& context);
    // A non-empty result and a line end on standard output; nothing for an empty result.
    static void getSuccessResponse(const std::string& text);
    // Prints the failure and gives its exit code.
    static ExitCode reportFailure(std::exception_ptr failure);

private:
    ExitCode run(const std::vector<std::string>& args);
    int exitGracefully(ExitCode code);

    CommandGroup& root_;
    ExecutionContext& context_;
};

}  // namespace ostrel::platform::cli
